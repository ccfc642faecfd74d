#!/usr/bin/env bash
# Sets up this machine, builds the product and runs RIMO.exe here under Wine
# against the stand-ins: the simulated terminal (termsim.exe, one terminal
# plugged), the software DXGI and the lighting service stand-in. A moving
# picture covers the desktop; every second OUT/pair.png shows the desktop and,
# below it, what the terminal's LEDs show around the screen, both of one
# moment in one picture (OUT/screen.png and OUT/leds.png are its two halves).
# termsim's commands go to build/x64/demo/termsim.in
# (for example: echo "unplug 0" >build/x64/demo/termsim.in).
#
#   bash tools/run.sh [--seconds N] [--out DIR]
#
# Runs on $DISPLAY when it is set, else on an Xvfb display of its own; ends on
# Ctrl+C or after N seconds and stops everything it started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

seconds=0
out="$top/build/run"
while (($#)); do
  case "$1" in
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) echo "usage: bash tools/run.sh [--seconds N] [--out DIR]" >&2; exit 2 ;;
  esac
done

# A stop (Ctrl+C, a kill, the end of --seconds) ends everything the run
# started, once, in order. The terminal's Ctrl+C reaches the script and what
# runs in front of it (the packages, the build); everything that must outlive
# it until the stop (the prefix, the harness, the simulator, RIMO, the
# painter) runs in a session of its own, so that the stop closes RIMO as the
# installer does and the simulator still reads the pipe when it is told to quit.
root="$top/build/x64/demo"
fifo="$root/termsim.in"
WINE64=${RIMO_WINE_DIR:-/usr/lib/wine}/wine64
prepare_pid="" start_pid="" rimo_pid="" rimo_starting="" started="" stopped=""
pids=()

running() { [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null; }

# detached [--in FILE] PROGRAM ARGS...: starts it in a session of its own, its
# pid in $!. A Ctrl+C that comes between the child's fork and its setsid ends
# it there, half started (measured: 27 of 100 such children under load), so
# it is forked with SIGINT ignored, which it keeps until it has its session.
detached() {
  local in=/dev/null
  [[ "$1" == --in ]] && { in=$2; shift 2; }
  trap '' INT
  setsid "$@" <"$in" &
  trap on_int INT
}

# A child started a moment ago may not have its session yet: its group is
# ended once it has one (within a bound), the child alone where it never does.
end_group() {
  local pid=$1 stat fields
  [[ -n "$pid" ]] || return 0
  for _ in $(seq 100); do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || break
    read -ra fields <<<"${stat##*) }"
    # State, parent, group, session.
    [[ "${fields[0]}" == Z || "${fields[3]}" == "$pid" ]] && break
    sleep 0.05
  done
  kill -- -"$pid" 2>/dev/null || kill "$pid" 2>/dev/null
}

close_rimo() {
  # As the installer closes it: WM_CLOSE to its application window (the
  # painter's stop asks it, and ends the painter). RIMO makes that window in
  # its first seconds, so a stop that comes before asks again until the window
  # is there, while RIMO runs, within a bound.
  local deadline=$((SECONDS + 30))
  until setsid "$WINE64" "$bin/rimodemo.exe" stop >>"$log" 2>&1; do
    if ! running "$rimo_pid" || ((SECONDS >= deadline)); then break; fi
    sleep 0.2
  done
  # RIMO ends on WM_CLOSE; give it a moment before anything is cut.
  for _ in $(seq 50); do running "$rimo_pid" || break; sleep 0.1; done
}

stop_run() {
  echo "run: stopping"
  # A stop between RIMO's start and the line that keeps its pid.
  [[ -n "$rimo_starting" && -z "$rimo_pid" ]] && rimo_pid=$!
  close_rimo
  echo quit >&3 2>/dev/null
  exec 3>&-
  sleep 0.5
  for pid in "${pids[@]}" $rimo_pid; do end_group "$pid"; done
}

stop() {
  [[ -n "$stopped" ]] && return 0
  stopped=1
  # A second Ctrl+C does not cut the stop short; a write to an ended simulator
  # fails instead of ending the script.
  trap '' INT TERM HUP PIPE
  set +e
  if running "$prepare_pid"; then
    # Its Wine programs run in sessions of their own: the harness's stop below
    # has the wineserver end them before the servers are ended.
    end_group "$prepare_pid"
    wait "$prepare_pid" 2>/dev/null
  fi
  # The harness's start records its servers only as it ends: it is let finish.
  running "$start_pid" && wait "$start_pid" 2>/dev/null
  [[ -n "$started" ]] && stop_run
  tools/wine-harness stop "$root" >/dev/null 2>&1
  rm -f "$fifo"
  if [[ -n "$started" ]]; then echo "run: stopped; the last pictures stay in $out"; else echo "run: stopped"; fi
}
on_int() {
  echo
  stop
  exit 130
}
trap on_int INT
trap 'stop; exit 143' TERM
trap 'stop; exit 129' HUP
trap 'echo "run: the terminal simulator ended (see $out/termsim.log)" >&2; stop; exit 1' PIPE
trap stop EXIT

bash tools/setup.sh
# The demo's Wine prefix, a first run's longest wait, needs nothing of the
# build: it is made while the build runs. A prefix of its own, so that the
# demo's settings never meet the tests'.
mkdir -p "$root"
detached tools/wine-harness prepare "$root" >"$root/prepare.log" 2>&1
prepare_pid=$!

# Through the compiler cache as tools/test.sh builds, so that either reuses what
# the other compiled.
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Only what the run needs (rimo_run): no test program. Configuring writes the
# harness's overrides/ and setup.d/ that the demo prefix takes.
cmake --preset x64 >/dev/null
cmake --build --preset x64 -j"$(nproc)" --target rimo_run

bin="$top/build/x64/bin"
for program in RIMO.exe IrelRimoCom.dll termsim.exe rimodemo.exe; do
  [[ -f "$bin/$program" ]] || { echo "run: $bin/$program was not built" >&2; exit 1; }
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
log="$out/run.log"
rm -rf "$root/overrides" "$root/setup.d" "$root/standins"
cp -r "$top/build/x64/wine/overrides" "$top/build/x64/wine/setup.d" "$top/build/x64/wine/standins" "$root/"
wait "$prepare_pid" || { cat "$root/prepare.log" >&2; echo "run: the demo's Wine prefix was not made" >&2; exit 1; }
prepare_pid=""
if [[ -n "${DISPLAY:-}" ]]; then
  RIMO_HARNESS_DISPLAY="$DISPLAY" detached tools/wine-harness start "$root" >/dev/null
else
  detached tools/wine-harness start "$root" >/dev/null
fi
start_pid=$!
wait "$start_pid"
start_pid=""
eval "$(tools/wine-harness env "$root")"
: >"$log"

started=1
rm -f "$fifo"
mkfifo "$fifo"
detached --in "$fifo" "$WINE64" "$bin/termsim.exe" --terminals 1 >"$out/termsim.log" 2>&1
pids+=($!)
exec 3>"$fifo"
# The terminal's settings name is its interface path without "\\?\", upper case.
device=""
for _ in $(seq 100); do
  device=$(tr -d '\r' <"$out/termsim.log" | sed -n 's/^device 0: \\\\?\\\(.*\)$/\1/p' | head -n1)
  [[ -n "$device" ]] && break
  sleep 0.1
done
[[ -n "$device" ]] || { echo "run: the terminal simulator did not start (see $out/termsim.log)" >&2; exit 1; }
section=${device^^}
settings="$WINEPREFIX/drive_c/ProgramData/QUON/RIMO"
mkdir -p "$settings"
# Switched on, lighting monitor 1: what a user sets once on the Display page.
printf '[%s]\r\nIsStart=TRUE\r\n' "$section" >"$settings/RIMO.ini"
printf '[%s]\r\nMonitor=1\r\n' "$section" >"$settings/Terminal.ini"

winout="Z:${out//\//\\}"
detached "$WINE64" "$bin/rimodemo.exe" paint >>"$log" 2>&1
pids+=($!)
sleep 1
rimo_starting=1
detached "$WINE64" "$bin/RIMO.exe" >>"$log" 2>&1
rimo_pid=$!

echo "run: RIMO runs on display $DISPLAY; pictures every second in $out (pair.png: screen.png above leds.png)"
[[ "$seconds" -gt 0 ]] && echo "run: stopping after $seconds s" || echo "run: Ctrl+C stops"
start=$SECONDS
# One set at a time: a loaded simulator takes longer than a second for a set,
# and requests queued behind it would picture the run's end as its last state.
# pair.png is moved into place last.
pictures() {
  local before
  before=$(stat -c %y "$out/pair.png" 2>/dev/null || echo none)
  echo "pictures 0 $winout" >&3
  for _ in $(seq 400); do
    [[ "$(stat -c %y "$out/pair.png" 2>/dev/null || echo none)" != "$before" ]] && return 0
    sleep 0.05
  done
}
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
while :; do
  asked=$(now_ms)
  pictures
  # The next set a second after this one was asked; at once where it took longer.
  rest=$((1000 - ($(now_ms) - asked)))
  ((rest > 0)) && sleep "$((rest / 1000)).$(printf %03d $((rest % 1000)))"
  kill -0 "$rimo_pid" 2>/dev/null || { echo "run: RIMO.exe ended"; break; }
  ((seconds > 0 && SECONDS - start >= seconds)) && break
done
