#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
#   scripts/run.sh             the program on a real QBOX board
#   scripts/run.sh --emulator  the program on the built-in board emulator (demo)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQBOX_BUILD_TESTS=OFF -DQBOX_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ "${1:-}" = "--emulator" ]; then
  export QBOX_HID_LIBRARY="$PWD/build/emulator/libqboxemu.so"
fi
exec build/qbox-kits
