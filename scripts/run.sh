#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it in the foreground,
# in the caller's current directory (where the sample logs are written).
#   scripts/run.sh             the program on a real QBOX board
#   scripts/run.sh --emulator  the program on the built-in board emulator (demo)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/deps.sh"
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQBOX_BUILD_TESTS=OFF -DQBOX_BUILD_BENCH=OFF >/dev/null
cmake --build "$repo/build" -j"$(nproc)"
if [ "${1:-}" = "--emulator" ]; then
  export QBOX_HID_LIBRARY="$repo/build/emulator/libqboxemu.so"
fi
exec "$repo/build/qbox-kits"
