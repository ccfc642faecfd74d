#!/usr/bin/env bash
# Starts the Wine harness of ROOT on a prefix made new: freshprefix.sh TOOLS ROOT
# (TOOLS: the folder of wine-harness and wine-exec).
set -euo pipefail
tools=${1:?usage: freshprefix.sh TOOLS ROOT}
root=${2:?usage: freshprefix.sh TOOLS ROOT}
"$tools/wine-harness" stop "$root"
rm -rf "$root/prefix" "$root/prefix.ok" "$root/fonts.ok"
"$tools/wine-harness" start "$root"
[[ -f "$root/notrun.txt" ]] && exit 0

# The harness starts the desktop's holder in the background, and nothing else
# follows it here: the tests would start at once, and one that reached the
# desktop first would start Wine's desktop process with its own output pipe,
# which the holder then keeps open for the harness's life (measured with the
# holder started 3 s late: "explorer.exe /desktop" kept the test's stderr after
# the test had passed and ended). The wait runs with its streams off the
# runner's pipe, as it may start the desktop process itself.
eval "$("$tools/wine-harness" env "$root")"
RIMO_PROBE=""
# shellcheck disable=SC1091
source "$root/flavour.env"
"${RIMO_WINE_DIR:-/usr/lib/wine}/wine64" "$RIMO_PROBE" --desktop-held </dev/null >/dev/null 2>>"$root/wine.log" ||
  { echo "freshprefix: the desktop's holder did not show its window (see $root/wine.log)" >&2; exit 1; }
