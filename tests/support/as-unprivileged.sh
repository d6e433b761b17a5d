#!/bin/sh
# Runs a test program as an unprivileged user, for the tests that need permission bits to be
# enforced (root is refused nothing). Run by someone else, it runs the program as it is.
# The program runs from a copy in a fresh folder under /tmp: the build folder may sit where
# that user cannot reach it, such as root's home.
if [ "$(id -u)" != 0 ]; then exec "$@"; fi
command -v setpriv >/dev/null 2>&1 || { echo "setpriv missing: the tests cannot run unprivileged"; exit 1; }
# Another user reaches no program at all where the root folder is closed to others (a chroot
# made in a folder of mode 700): said plainly, rather than as a loader error.
if [ "$(( $(stat -c '%a' /) % 10 & 1 ))" -eq 0 ]; then
    echo "the root folder / is closed to other users (mode $(stat -c '%a' /)): nothing can run unprivileged here"
    exit 1
fi
program=$1
shift
copy=$(mktemp -d /tmp/extchange-unprivileged.XXXXXX) || exit 1
trap 'rm -rf "$copy"' EXIT
trap 'exit 130' INT TERM
chmod 755 "$copy"
cp "$program" "$copy/" || exit 1
chmod 755 "$copy/${program##*/}"
env TMPDIR=/tmp HOME=/nonexistent setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$copy/${program##*/}" "$@"
