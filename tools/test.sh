#!/usr/bin/env bash
# Sets up this machine, builds both targets and runs every test under wine64.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

bash tools/setup.sh
cmake --preset i686 >/dev/null
cmake --build --preset i686 -j"$jobs"
bash tools/check-i686.sh build/i686/bin
bash tools/check-exports.sh i686-w64-mingw32-objdump build/i686/bin/IrelRimoCom.dll ComSetCallback
cmake --preset x64 >/dev/null
cmake --build --preset x64 -j"$jobs"
ctest --preset x64 -j"$jobs"
