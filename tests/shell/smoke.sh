#!/usr/bin/env bash
# The real program on the offscreen platform with the emulated board: waits
# until the program writes MARKER (default "shown": its main window is shown)
# as a line of its ready file, asks it to end with a signal (TERM, INT or HUP),
# sent COUNT times in a burst (default 1), and expects it to end with exit
# code 0. ARGS go to the program.
#   smoke.sh PROGRAM EMULATOR SIGNAL [COUNT [MARKER [ARGS...]]]
# The waits are bounded (30 s each) only so that a broken program fails the
# test instead of hanging it; nothing is timed.
set -u
program=$1
emulator=$2
signal=$3
count=${4:-1}
marker=${5:-shown}
shift $(($# < 5 ? $# : 5))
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
env --default-signal=INT,HUP,TERM "$program" "$@" >output 2>&1 3>&- &
pid=$!
exec 4<output

seen=
while read -r -t 30 -u 3 line; do
    [ "$line" = "$marker" ] && { seen=1; break; }
done
if [ -z "$seen" ]; then
    kill -KILL "$pid" 2>/dev/null
    echo "the program did not write \"$marker\" to its ready file within 30 s"
    exit 1
fi
if ! kill -"$signal" "$pid"; then
    wait "$pid"
    echo "the program ended by itself (exit code $?) before SIG$signal"
    exit 1
fi
# The rest of the burst. Once the program has ended and this shell has
# collected it, its id is gone and the burst stops there.
sent=1
while [ "$sent" -lt "$count" ] && kill -"$signal" "$pid" 2>/dev/null; do sent=$((sent + 1)); done
# The output ends when the program has ended; a read that waits 30 s for a
# line (status above 128) means it has not.
while :; do
    IFS= read -r -t 30 -u 4 line
    status=$?
    [ "$status" -eq 0 ] || break
    printf '%s\n' "$line"
done
[ "$status" -le 128 ] && [ -n "${line:-}" ] && printf '%s\n' "$line"
if [ "$status" -gt 128 ]; then
    kill -KILL "$pid"
    echo "the program did not end within 30 s of $sent SIG$signal"
    exit 1
fi
wait "$pid"
rc=$?
echo "exit code $rc after $sent SIG$signal of $count"
[ "$rc" -eq 0 ]
