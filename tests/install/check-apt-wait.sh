#!/bin/sh
# tools/apt-get-waiting against a stand-in apt-get: a held lock is waited for with one line
# saying so, any other failure comes back at once, and the wait has an end.
#   check-apt-wait.sh <tools/apt-get-waiting>
set -eu
waiting=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The stand-in: refuses with lock_fails lock errors, then answers with the status final.
mkdir "$tmp/bin"
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/bin/sh
n=$(cat "$STATE/calls" 2>/dev/null || echo 0)
echo $((n + 1)) >"$STATE/calls"
if [ "$n" -lt "$LOCK_FAILS" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (unattended-upgr)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
    exit 100
fi
[ "$FINAL" -eq 0 ] || echo "E: Unable to locate package nothing-such" >&2
exit "$FINAL"
FAKE
chmod +x "$tmp/bin/apt-get"

# run <lock fails> <final status> <wait limit>: the status, the calls, the lines out and err.
run() {
    rm -f "$tmp/calls"
    rc=0
    env PATH="$tmp/bin:$PATH" STATE="$tmp" LOCK_FAILS=$1 FINAL=$2 EXTCHANGE_APT_LOCK_WAIT=$3 \
        EXTCHANGE_APT_LOCK_PAUSE=1 "$waiting" install -y x >"$tmp/out" 2>"$tmp/err" || rc=$?
    calls=$(cat "$tmp/calls")
}

run 2 0 60
[ "$rc" -eq 0 ] && [ "$calls" -eq 3 ] || fail "a lock let go of: status $rc after $calls calls"
[ "$(grep -c "Waiting for another package manager" "$tmp/out")" -eq 1 ] || fail "not one line: $(cat "$tmp/out")"
grep -q "process 42 (unattended-upgr)" "$tmp/out" || fail "the line does not say who holds it"
[ ! -s "$tmp/err" ] || fail "a lock waited for is not an error: $(cat "$tmp/err")"

run 0 100 60
[ "$rc" -eq 100 ] && [ "$calls" -eq 1 ] || fail "another failure: status $rc after $calls calls"
grep -q "Unable to locate package" "$tmp/err" || fail "apt-get's message is lost"
[ ! -s "$tmp/out" ] || fail "another failure is not waited on: $(cat "$tmp/out")"

run 1000 0 2
[ "$rc" -eq 100 ] && [ "$calls" -le 4 ] || fail "a lock never let go of: status $rc after $calls calls"
grep -q "Could not get lock" "$tmp/err" || fail "the lock's message is lost at the end"
echo "apt-get-waiting checked"
