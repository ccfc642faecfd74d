#!/usr/bin/env bash
# Screenshots of every picture each program carries, at its own size, taken
# under Xvfb from the x64 build: build/x64/artsheet/<program>[-<id>].png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/x64"
out="$build/artsheet"
root="$out/wine"
mkdir -p "$out"
cmake --build "$build" --target classlib_artsheet_RIMO classlib_artsheet_Install classlib_artsheet_Uninstall
"$top/tools/wine-harness" start "$root" >/dev/null
trap '"$top/tools/wine-harness" stop "$root"' EXIT

shoot() { # program sheet-name page|=id; false when there is no such sheet
  "$top/tools/wine-exec" "$root" "$build/bin/classlib_artsheet_$1.exe" "Z:${out//\//\\}\\$2.bmp" "$3" || return 1
  python3 "$top/tools/artgen/bmp2png.py" "$out/$2.bmp" "$out/$2.png"
  rm -f "$out/$2.bmp"
  echo "artsheet: $out/$2.png"
}

for program in RIMO Install Uninstall; do
  page=1
  while shoot "$program" "$program-$page" "$page"; do page=$((page + 1)); done
done
shoot RIMO RIMO-21400 =21400
shoot RIMO RIMO-21440 =21440
