#!/bin/sh
# Runs a test program on a fresh X server of the given size with a window manager (openbox),
# which frames a window only once it is mapped.
#   under-window-manager.sh WIDTHxHEIGHT program [arguments...]
size=$1
shift
for tool in xvfb-run openbox; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool missing"; exit 1; }
done
# xvfb-run -a takes the first free display from the number given; starting from one of our
# own makes two runs that start at once less likely to pick the same.
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 ${size}x24" sh -c '
    # openbox keeps a log and its session under the user'"'"'s cache folder: it gets folders of
    # its own here, so that a test run leaves the home folder as it found it.
    state=$(mktemp -d /tmp/extchange-wm.XXXXXX) || exit 1
    HOME=$state XDG_CACHE_HOME=$state/cache XDG_CONFIG_HOME=$state/config XDG_DATA_HOME=$state/data \
        openbox --startup "touch $state/up" >/dev/null 2>&1 &
    wm=$!
    i=0
    while [ ! -e "$state/up" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    if [ ! -e "$state/up" ]; then
        echo "the window manager did not start"
        kill $wm
        wait $wm
        rm -rf "$state"
        exit 1
    fi
    QT_QPA_PLATFORM=xcb "$@"
    rc=$?
    kill $wm 2>/dev/null
    wait $wm
    rm -rf "$state"
    exit $rc' sh "$@"
