#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from the project's .clang-format,
# naming each such file; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
total=$(git ls-files -- '*.c' '*.cpp' '*.h' | wc -l)
# One file a call, so that each difference is told by its file's exit status.
differ=$(git ls-files -z -- '*.c' '*.cpp' '*.h' |
  xargs -0 -n 1 -P "$(nproc)" sh -c '"$0" --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' "$format" |
  sort)
if [[ -n "$differ" ]]; then
  echo "check-format: $(wc -l <<<"$differ") of $total files differ from .clang-format:"
  sed 's/^/  /' <<<"$differ"
  exit 1
fi
echo "check-format: all $total files as .clang-format has them"
