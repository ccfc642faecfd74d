#!/usr/bin/env bash
# Sets up this machine, builds the product and runs it here under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash tools/setup.sh
cmake --preset x64 >/dev/null
cmake --build --preset x64 -j"$(nproc)"

if [[ ! -f build/x64/bin/RIMO.exe ]]; then
  echo "run: the tray application RIMO.exe does not exist yet; built libraries and tests only."
  echo "run: 'bash tools/test.sh' runs what exists."
  exit 0
fi
