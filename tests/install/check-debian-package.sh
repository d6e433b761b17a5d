#!/bin/sh
# Builds the package the Debian way from a copy of the sources (dpkg-buildpackage, debian/),
# checks it with lintian and against the package CPack makes from the same debian/control,
# and checks that the source tarball holds the sources alone.
#   check-debian-package.sh <source folder> <build folder>
set -eu
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The sources as a packager gets them: no build folders, no version control.
mkdir "$tmp/extchange"
(cd "$src" && find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | tar -cf - -T -) \
    | tar -C "$tmp/extchange" -xf -
# The tests have run already; here the package is built and checked.
(cd "$tmp/extchange" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
    >"$tmp/build.log" 2>&1 || { tail -40 "$tmp/build.log" >&2; fail "dpkg-buildpackage"; }
deb=$(ls "$tmp"/extchange_*.deb)
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 \
    || { cat "$tmp/lintian.log" >&2; fail "lintian"; }

# The same relations as CPack's package, whose own are read from the same file.
cpack --config "$build/CPackConfig.cmake" -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -B "$tmp/cpack" \
    >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB"; }
# The libraries each finds for its own build (this one has the sanitizers'): the rest, sorted.
relations() {
    if [ "$2" = Depends ]; then
        dpkg-deb -f "$1" "$2" | sed 's/, /\n/g' | grep -v '^lib[^ ]*[0-9]\( (.*)\)\?$' | LC_ALL=C sort
    else
        dpkg-deb -f "$1" "$2" | sed 's/, /\n/g' | LC_ALL=C sort
    fi
}
for field in Depends Recommends Section Maintainer; do
    a=$(relations "$deb" "$field")
    b=$(relations "$tmp"/cpack/*.deb "$field")
    [ -n "$a" ] && [ "$a" = "$b" ] || fail "$field differs: dpkg-buildpackage '$a', cpack '$b'"
done
contents() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort; }
[ "$(contents "$deb")" = "$(contents "$tmp"/cpack/*.deb)" ] || fail "the two packages hold different files"

# The source tarball: what the sources hold, not what a build made.
cpack --config "$build/CPackSourceConfig.cmake" -G TGZ -B "$tmp/source" >"$tmp/source.log" 2>&1 \
    || { cat "$tmp/source.log" >&2; fail "the source tarball"; }
tar -tzf "$tmp"/source/*.tar.gz | sed 's|^[^/]*/||' >"$tmp/tarball"
grep -E '^(build[^/]*|\.git)/' "$tmp/tarball" | head -5 >"$tmp/extra" || true
[ ! -s "$tmp/extra" ] || { cat "$tmp/extra" >&2; fail "the source tarball holds build or version-control files"; }
grep -qx debian/control "$tmp/tarball" && grep -qx src/app/main.cpp "$tmp/tarball" \
    || fail "the source tarball lacks the sources"
echo "package built the Debian way and checked"
