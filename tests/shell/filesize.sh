#!/usr/bin/env bash
# The program under a file-size limit, with its sample log of whole lines
# close to the limit: DRIVER (program_driver) logs three samples of the
# one-sensor temperature kit, the first of which crosses the limit. Expected:
# the program lives on and ends with exit code 0 (the limit's signal, SIGXFSZ,
# with its default handling, would end it with 153), the log keeps its whole
# lines and no fragment, standard error says once why the log cannot be
# written, the panel's notice says it too, and sampling goes on.
#   filesize.sh DRIVER EMULATOR
# The run is bounded (60 s) only so that a broken program fails the test
# instead of hanging it; nothing is timed.
set -u
driver=$1
emulator=$2
limit=4096
export QT_QPA_PLATFORM=offscreen
export QBOX_HID_LIBRARY="$emulator"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# 141 lines of 29 bytes: 4089 bytes, 7 short of the limit.
for ((i = 0; i < 141; i++)); do printf '01/01/2004,00:00:%02d,20.00\xb0C\r\n' $((i % 60)); done >QBOX_Temperature.txt
cp QBOX_Temperature.txt before.txt
[ "$(stat -c %s before.txt)" -eq 4089 ] || { echo "the test's log is not 4089 bytes"; exit 1; }

failed=0
fail() { echo "FAILED: $*"; failed=1; }

# The program starts with the default handling of SIGXFSZ, whatever this
# script inherited.
timeout --signal=KILL 60 env --default-signal=XFSZ prlimit --fsize=$limit -- "$driver" log-temperature \
    >stdout.txt 2>stderr.txt
rc=$?
echo "--- standard output"; cat stdout.txt
echo "--- standard error"; cat stderr.txt
echo "--- exit code $rc"

[ "$rc" -eq 0 ] || fail "exit code $rc, not 0"
cmp -s before.txt QBOX_Temperature.txt ||
    fail "the log changed: its last bytes are now $(tail -c 40 QBOX_Temperature.txt | od -An -c | tr -s ' ')"
grep -qx 'running: yes' stdout.txt || fail "the panel does not run"
grep -qx 'samples: 3' stdout.txt || fail "not three samples taken"
grep -qE '^temperature: 74[.,]30°F$' stdout.txt || fail "the panel does not show the temperature"
grep -qx 'notice: Log cannot be written: file too large' stdout.txt || fail "the panel's notice does not say why"
notices=$(grep -c 'the log QBOX_Temperature.txt cannot be written (file too large)' stderr.txt)
[ "$notices" -eq 1 ] || fail "standard error says $notices times why the log cannot be written, not once"
exit $failed
