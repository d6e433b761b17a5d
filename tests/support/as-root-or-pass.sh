#!/bin/sh
# as-root-or-pass.sh PROGRAM ARGS...: runs the tests that need root (FUSE volumes, loop
# devices, mounts of their own) when run as root, where they must not skip; elsewhere says so
# and passes, as those tests skip there by design.
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the tests that need root are not checked for skips here"
    exit 0
fi
exec "$@"
