#!/bin/sh
# Installs the Windows installer under Wine, in a Wine prefix of its own, starts the installed
# program and closes its window, then uninstalls it and checks that nothing of it is left.
# Runs under an X server (xvfb-run).
#   check-msi.sh <installer.msi> <run-installed.exe> <wine loader>
set -eu
msi=$(realpath "$1")
runner=$(realpath "$2")
wine=$3
tmp=$(mktemp -d)
trap 'WINEPREFIX="$tmp/prefix" wineserver -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Wine takes the code page of the command line from the locale: the title below is Japanese.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
PATH=$PATH:$(dirname "$wine")
drive_c=$WINEPREFIX/drive_c
winpath() { echo "Z:$1" | tr / '\\'; }

"$wine" wineboot --init >/dev/null 2>&1 || fail "no Wine prefix"
# The prefix is made by programs that wineboot starts: wait for them.
wineserver -w

"$wine" msiexec /i "$(winpath "$msi")" /qn || fail "the installer failed"
installed="$drive_c/Program Files/extchange"
files=$(cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
want="Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll extchange.exe libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll qt.conf styles/qwindowsvistastyle.dll translations/qtbase_ja.qm "
[ "$files" = "$want" ] || fail "installed files: $files; wanted: $want"
entry=$(find "$drive_c" -path '*Start Menu/Programs/extchange.lnk')
[ -n "$entry" ] || fail "no Start-menu entry"
# The entry starts the program in the user's documents, not among its own files: the link's
# strings (UTF-16) name the working folder.
workdir=$(strings -e l "$entry" | grep -i -m1 'documents')
[ -n "$workdir" ] || fail "the entry does not start in the user's documents: $(strings -e l "$entry" | tr '\n' ' ')"
case "$workdir" in *"Program Files"*) fail "the entry starts among the program's files: $workdir" ;; esac
printf 'installed; menu entry %s, started in %s\n' "${entry#"$drive_c"/}" "$workdir"

"$wine" "$(winpath "$runner")" 'C:\Program Files\extchange\extchange.exe' '拡張子の追加・変更' ||
    fail "the installed program did not show its window and end as it should"

"$wine" msiexec /x "$(winpath "$msi")" /qn || fail "the uninstall failed"
left=$(find "$drive_c" -iname '*extchange*')
[ -z "$left" ] || fail "left after the uninstall: $left"
if "$wine" reg query 'HKLM\Software\extchange' >/dev/null 2>&1; then fail "its registry key is left"; fi
listed=$("$wine" uninstaller --list 2>/dev/null || true)
case "$listed" in *拡張子*) fail "still listed among the installed programs: $listed" ;; esac
echo "uninstalled; nothing left"
