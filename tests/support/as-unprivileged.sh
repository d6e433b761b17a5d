#!/bin/sh
# Runs a test program as an unprivileged user, for the tests that need permission bits to be
# enforced (root is refused nothing). Run by someone else, it runs the program as it is.
# Exits 77 (skipped) where root cannot switch to the user "nobody" or that user cannot reach
# the program.
if [ "$(id -u)" != 0 ]; then exec "$@"; fi
command -v setpriv >/dev/null 2>&1 || { echo "setpriv missing"; exit 77; }
as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
$as_nobody test -x "$1" || { echo "user nobody cannot run $1"; exit 77; }
exec env TMPDIR=/tmp HOME=/nonexistent $as_nobody "$@"
