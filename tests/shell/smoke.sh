#!/bin/sh
# Starts the program on the offscreen platform with the emulated board, checks
# that it stays up, then asks it to end with a signal (TERM, INT or HUP) and
# expects exit code 0.
program=$1
emulator=$2
signal=$3
export QT_QPA_PLATFORM=offscreen
export QBOX_HID_LIBRARY="$emulator"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# A background job of a script starts with SIGINT ignored, and the program
# leaves an ignored signal ignored: start it with the default handling.
env --default-signal=INT,HUP,TERM "$program" &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the program ended by itself (exit code $?) before the close request"
    exit 1
fi
kill -"$signal" "$pid"
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "the program did not end within 10 s of SIG$signal"
    exit 1
fi
wait "$pid"
rc=$?
echo "exit code $rc"
[ "$rc" -eq 0 ]
