#!/bin/sh
# Checks the runner of the unprivileged tests on a program that sits where the unprivileged
# user cannot reach it: run as root, it must still run the program, as that user.
#   check-as-unprivileged.sh <path of as-unprivileged.sh>
runner=$1
hidden=$(mktemp -d /tmp/extchange-hidden.XXXXXX) || exit 1
trap 'rm -rf "$hidden"' EXIT
chmod 700 "$hidden"
cat > "$hidden/whoami.sh" <<'SCRIPT'
#!/bin/sh
id -u
SCRIPT
chmod 755 "$hidden/whoami.sh"
expected=$(id -u)
[ "$expected" = 0 ] && expected=65534
got=$("$runner" "$hidden/whoami.sh")
rc=$?
if [ $rc -ne 0 ] || [ "$got" != "$expected" ]; then
    echo "runner gave exit code $rc and user '$got', expected 0 and $expected"
    exit 1
fi
echo "ran as user $got"
