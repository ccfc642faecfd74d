#!/usr/bin/env bash
# Sets up this machine, builds both flavours with their tests and runs every test
# of both: the x86_64 programs under wine64, the shipped i686 programs through
# WoW64, each flavour in a Wine prefix of its own. The two flavours build and
# test side by side; each one's CTest output is shown whole, one after the other.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
flavours=(x64 i686)
logs=build/logs
mkdir -p "$logs"

bash tools/setup.sh
# A source that differs from .clang-format fails the run, after the tests ran.
format_status=0
bash tools/check-format.sh || format_status=1
# Through the compiler cache, with paths taken relative to the source tree and
# the folder left out of the debug-info hash, so that another clone of the same
# sources (CI's) reuses what a build here compiled.
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

build() { # preset
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$jobs"
}

# A test that failed runs once more on its own, so that a failure the shared,
# loaded machine caused (seen: a test program that passed but whose Wine
# process did not end) is told apart from one the code causes; the summary
# names every test that passed only then.
run_tests() { # preset
  rm -f "$top/$logs/$1-rerun.xml"
  ctest --preset "$1" -j"$jobs" --output-junit "$top/$logs/$1.xml" && return 0
  echo "===== the failed tests of $1 once more"
  ctest --preset "$1" --rerun-failed --output-on-failure --output-junit "$top/$logs/$1-rerun.xml"
}

# Runs "step preset" for every flavour at once; prints each log after all ended.
each_flavour() { # step
  local preset pids=() status=0 i
  for preset in "${flavours[@]}"; do
    "$1" "$preset" >"$logs/$1-$preset.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!flavours[@]}"; do
    wait "${pids[$i]}" || status=1
    echo "===== $1 ${flavours[$i]}"
    cat "$logs/$1-${flavours[$i]}.log"
  done
  return $status
}

each_flavour build
bash tools/check-i686.sh build/i686/bin
bash tools/check-exports.sh i686-w64-mingw32-objdump build/i686/bin/IrelRimoCom.dll ComSetCallback
status=$format_status
each_flavour run_tests || status=1
python3 tools/testsummary.py build "${flavours[@]}" || status=1
exit $status
