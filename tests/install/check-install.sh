#!/bin/sh
# Installs the program from a build folder and checks what a desktop and a distribution get:
# the installed tree (under DESTDIR and a prefix), the menu entry and the metadata by their
# validators, and the Debian package by its contents and control fields.
#   check-install.sh <build folder> <app id>
set -eu
build=$1
id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The validators are GLib programs: with a desktop's GIO modules (gvfs) loaded, GLib makes
# ~/.cache. They get no modules and a cache folder of their own.
mkdir "$tmp/gio-modules"
glib_tool() { env GIO_MODULE_DIR="$tmp/gio-modules" XDG_CACHE_HOME="$tmp/cache" "$@"; }

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3*256+$4, $7*256+$8 }'; }

# The files of a tree relative to it, sorted.
listing() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

sizes="16 24 32 48 64 128 256"
expected() {
    {
        echo bin/extchange
        echo "share/applications/$id.desktop"
        echo "share/metainfo/$id.metainfo.xml"
        echo "share/icons/hicolor/scalable/apps/$id.svg"
        for s in $sizes; do echo "share/icons/hicolor/${s}x$s/apps/$id.png"; done
        echo share/doc/extchange/copyright
        echo share/doc/extchange/changelog.gz
        echo share/man/man1/extchange.1.gz
    } | LC_ALL=C sort
}

# 1. A prefix under DESTDIR: exactly the program's files, nothing of the build.
DESTDIR="$tmp/dest" cmake --install "$build" --prefix /opt/extchange >/dev/null
root="$tmp/dest/opt/extchange"
[ "$(listing "$root")" = "$(expected)" ] || {
    listing "$root" >"$tmp/got"; expected >"$tmp/want"; diff "$tmp/want" "$tmp/got" >&2 || true
    fail "installed files differ from the list above"
}
[ -x "$root/bin/extchange" ] || fail "bin/extchange is not executable"
for s in $sizes; do
    got=$(png_size "$root/share/icons/hicolor/${s}x$s/apps/$id.png")
    [ "$got" = "${s}x$s" ] || fail "the ${s}x$s icon is $got"
done
entry="$root/share/applications/$id.desktop"
grep -qx "Exec=/opt/extchange/bin/extchange" "$entry" || fail "Exec is not the installed program"
grep -qx "Icon=$id" "$entry" || fail "Icon is not $id"
grep -qx "Categories=Utility;FileTools;" "$entry" || fail "Categories"
grep -q '^Name\[ja\]=' "$entry" && grep -q '^Comment\[ja\]=' "$entry" || fail "no Japanese Name or Comment"
grep -q '^Exec=.*%' "$entry" && fail "the entry passes file arguments"
glib_tool desktop-file-validate "$entry" || fail "desktop-file-validate"
glib_tool appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 \
    || { cat "$tmp/as.log" >&2; fail "appstreamcli validate"; }

# A session with a Wayland display and no X display: the program goes to Wayland first (here
# there is no compositor behind the name, so it gives up after trying). Without any display it
# says so in one line and exits with 1.
rc=0
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=extchange-test-none XDG_RUNTIME_DIR="$tmp" \
    timeout 20 "$root/bin/extchange" >"$tmp/wayland.log" 2>&1 || rc=$?
[ "$rc" -eq 1 ] || { cat "$tmp/wayland.log" >&2; fail "exit code $rc without a display that answers"; }
[ "$(wc -l <"$tmp/wayland.log")" -eq 1 ] || { cat "$tmp/wayland.log" >&2; fail "more than one line"; }
grep -qi wayland "$tmp/wayland.log" || { cat "$tmp/wayland.log" >&2; fail "Wayland was not tried"; }
# The same session where Qt has no Wayland plug-in (its platform plug-ins hidden but xcb's, in a
# mount table of this check's own; as root only): the line names the package to install.
platforms=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins)/platforms
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null && [ -f "$platforms/libqxcb.so" ]; then
    mkdir "$tmp/platforms" && cp "$platforms/libqxcb.so" "$tmp/platforms/"
    rc=0
    unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$tmp/platforms" "$platforms" \
        env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-1 XDG_RUNTIME_DIR="$tmp" \
        timeout 20 "$root/bin/extchange" >"$tmp/noplugin.log" 2>&1 || rc=$?
    [ "$rc" -eq 1 ] && [ "$(wc -l <"$tmp/noplugin.log")" -eq 1 ] && grep -q "install qt6-wayland" "$tmp/noplugin.log" \
        || { cat "$tmp/noplugin.log" >&2; fail "without Qt's Wayland plug-in: exit code $rc"; }
else
    echo "not root: the session without Qt's Wayland plug-in is not tried"
fi
rc=0
env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 20 "$root/bin/extchange" >"$tmp/none.log" 2>&1 || rc=$?
[ "$rc" -eq 1 ] && [ "$(wc -l <"$tmp/none.log")" -eq 1 ] && grep -q "no display" "$tmp/none.log" \
    || { cat "$tmp/none.log" >&2; fail "without a display: exit code $rc"; }

# 2. A plain prefix, no DESTDIR.
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
[ "$(listing "$tmp/prefix")" = "$(expected)" ] || fail "install into a prefix"
grep -qx "Exec=$tmp/prefix/bin/extchange" "$tmp/prefix/share/applications/$id.desktop" \
    || fail "Exec under a plain prefix"

# 3. The Debian package.
# gzip rather than xz: the same package, made faster for the check.
cpack --config "$build/CPackConfig.cmake" -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -B "$tmp/package" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB"; }
set -- "$tmp"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb"
deb=$1
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort >"$tmp/contents"
expected >"$tmp/want"
diff "$tmp/want" "$tmp/contents" >&2 || fail "package contents"
dpkg-deb -I "$deb" >"$tmp/info"
for field in "Package: extchange" "Architecture: $(dpkg --print-architecture)"; do
    grep -q "^ $field\$" "$tmp/info" || { cat "$tmp/info" >&2; fail "package field $field"; }
done
depends=$(sed -n 's/^ Depends: //p' "$tmp/info")
for package in libqt6widgets6 libqt6gui6 libqt6core6 "fonts-ipafont-gothic | fonts-japanese-gothic" shared-mime-info; do
    echo ", $depends," | grep -qF ", $package" || fail "Depends lacks $package: $depends"
done
# SVG support is for the theme's file icons alone, which are recommended with it.
echo "$depends" | grep -q svg && fail "Depends holds SVG support: $depends"
recommends=$(sed -n 's/^ Recommends: //p' "$tmp/info")
for package in breeze-icon-theme libqt6svg6 qt6-translations-l10n qt6-wayland; do
    echo ", $recommends," | grep -q ", $package[ ,(]" || fail "Recommends lacks $package: $recommends"
done
grep -q '^ Maintainer: .* <[^ >]*@[^ >]*>$' "$tmp/info" || { cat "$tmp/info" >&2; fail "Maintainer has no address"; }
# Debian's own checks of a package: not one error or warning.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 \
    || { cat "$tmp/lintian.log" >&2; fail "lintian"; }
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/applications/$id.desktop" \
    | grep -qx "Exec=/usr/bin/extchange" || fail "the package's entry does not start /usr/bin/extchange"
echo "installed tree, menu entry, metadata and package checked"
