#!/usr/bin/env bash
# The real program on the offscreen platform with the emulated board: waits
# until the program says its main window is shown, asks it to end with a
# signal (TERM, INT or HUP) and expects it to end with exit code 0.
#   smoke.sh PROGRAM EMULATOR SIGNAL
# The waits are bounded (30 s each) only so that a broken program fails the
# test instead of hanging it; nothing is timed.
set -u
program=$1
emulator=$2
signal=$3
export QT_QPA_PLATFORM=offscreen
export QBOX_HID_LIBRARY="$emulator"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# The program writes its marker into a FIFO that this script holds open for
# reading and writing, so neither side blocks on opening it. Its output goes
# through a second FIFO, which reads as ended once the program has exited.
mkfifo ready output || exit 1
exec 3<>ready
export QBOX_KITS_READY_FILE="$work/ready"
# A background job of a script starts with SIGINT ignored, and the program
# leaves an ignored signal ignored: start it with the default handling.
env --default-signal=INT,HUP,TERM "$program" >output 2>&1 3>&- &
pid=$!
exec 4<output

if ! read -r -t 30 -u 3 marker || [ "$marker" != shown ]; then
    kill -KILL "$pid" 2>/dev/null
    echo "the program did not report its main window shown within 30 s"
    exit 1
fi
if ! kill -"$signal" "$pid"; then
    wait "$pid"
    echo "the program ended by itself (exit code $?) before SIG$signal"
    exit 1
fi
while IFS= read -r -t 30 -u 4 line; do printf '%s\n' "$line"; done
status=$?
[ -n "${line:-}" ] && printf '%s\n' "$line"
if [ "$status" -gt 128 ]; then
    kill -KILL "$pid"
    echo "the program did not end within 30 s of SIG$signal"
    exit 1
fi
wait "$pid"
rc=$?
echo "exit code $rc after SIG$signal"
[ "$rc" -eq 0 ]
