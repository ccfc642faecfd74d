#!/usr/bin/env bash
# A library's export table must name exactly the given functions, undecorated
# (an i686 __stdcall export would otherwise be named with an @N suffix, and
# GetProcAddress by the plain name would silently fail).
#   check-exports.sh OBJDUMP DLL NAME...
set -euo pipefail
objdump=${1:?usage: check-exports.sh OBJDUMP DLL NAME...}
dll=${2:?usage: check-exports.sh OBJDUMP DLL NAME...}
shift 2
[[ -f "$dll" ]] || { echo "check-exports: $dll is missing"; exit 1; }
want=$(printf '%s\n' "$@" | sort)
have=$("$objdump" -p "$dll" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort)
if [[ "$have" != "$want" ]]; then
  echo "check-exports: $dll exports:"; echo "${have:-(nothing)}"
  echo "check-exports: expected:"; echo "$want"
  exit 1
fi
echo "check-exports: $(basename "$dll") exports exactly: $*"
