#!/usr/bin/env bash
# The harness scripts against stand-in Wine and Xvfb programs (no prefix is made):
# wine-exec refuses without a running harness, a start whose Xvfb gives no display
# leaves no Xvfb behind, the servers it starts hold none of the caller's
# descriptors, a flavour that cannot run here is reported, not run, and each of
# several slots gets a display, a server and a set-up prefix of its own, a copy
# of one new prefix.
# KEEP=1 keeps the scratch folder for a look after a failure.
set -uo pipefail
tools=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'for r in "$work"/root*; do RIMO_WINE_DIR="$work/wine" PATH="$work/bin:$PATH" "$tools/wine-harness" stop "$r" >/dev/null 2>&1; done; [[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT
failures=0
check() { # description command...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

mkdir -p "$work/wine" "$work/bin"
# wine64: records that it ran (in which prefix) and answers like the probe program.
cat >"$work/wine/wine64" <<'EOS'
#!/usr/bin/env bash
echo "$WINEPREFIX $*" >>"$(dirname "$0")/ran.txt"
# A new prefix records where it was made.
[[ "$*" == "wineboot.exe --init" ]] && echo "made in $WINEPREFIX" >"$WINEPREFIX/system.reg"
# The set-up command fail.exe fails in slot 1 only.
[[ "${1:-}" == fail.exe && "$WINEPREFIX" == */slot1/prefix ]] && exit 1
echo "64-bit"
EOS
# wineserver64: runs until -k; one per prefix.
cat >"$work/wine/wineserver64" <<'EOS'
#!/usr/bin/env bash
pidfile="$WINEPREFIX/server.pid"
if [[ "${1:-}" == -k ]]; then kill "$(cat "$pidfile")" 2>/dev/null; exit 0; fi
echo $$ >"$pidfile"
while :; do sleep 0.2; done
EOS
# Xvfb: gives display 99 unless told to hang.
cat >"$work/bin/Xvfb" <<'EOS'
#!/usr/bin/env bash
[[ -f "$(dirname "$0")/hang" ]] || echo 99 >&3
while :; do sleep 0.2; done
EOS
chmod +x "$work/wine/wine64" "$work/wine/wineserver64" "$work/bin/Xvfb"
export RIMO_WINE_DIR="$work/wine" PATH="$work/bin:$PATH"
harness() { "$tools/wine-harness" "$@"; }
# An ended process may stay a zombie until it is reaped: it runs nothing then.
runs() { grep -q "$2" "/proc/$1/cmdline" 2>/dev/null; }
flavour() { # root flavour
  mkdir -p "$1"
  printf 'RIMO_FLAVOUR=%s\nRIMO_PROBE=%s\n' "$2" "$work/probe.exe" >"$1/flavour.env"
}

# wine-exec without a harness, and with one whose servers have ended.
rm -f "$work/wine/ran.txt"
out=$("$tools/wine-exec" "$work/root-none" prog.exe 2>&1); rc=$?
check "wine-exec refuses without a harness" test "$rc" -ne 0 -a "$rc" -ne 77
check "wine-exec says why" grep -q "no running Wine harness" <<<"$out"
mkdir -p "$work/root-stale"
printf 'XVFB_PID=999999\nWINESERVER_PID=999999\nDISPLAY=:99\n' >"$work/root-stale/state.env"
"$tools/wine-exec" "$work/root-stale" prog.exe >/dev/null 2>&1; rc=$?
check "wine-exec refuses a harness whose servers ended" test "$rc" -ne 0 -a "$rc" -ne 77
check "no program ran without a harness" test ! -e "$work/wine/ran.txt"

# A start while the caller holds a lock on descriptor 9.
root="$work/root-lock"
flavour "$root" x86_64
exec 9>"$work/held.lock"
harness start "$root" >"$work/start.log" 2>&1; rc=$?
exec 9>&-
check "start succeeds" test "$rc" -eq 0
# shellcheck disable=SC1091
source "$root/state.env"
holds_lock() { ls -l "/proc/$1/fd" 2>/dev/null | grep -q held.lock; }
check "Xvfb runs under the recorded pid" runs "$XVFB_PID" Xvfb
check "Xvfb holds no descriptor of the caller" eval '! holds_lock "$XVFB_PID"'
check "the wineserver holds no descriptor of the caller" eval '! holds_lock "$WINESERVER_PID"'
check "the lock is free once the caller let go" flock -n "$work/held.lock" true
rm -f "$work/wine/ran.txt"
"$tools/wine-exec" "$root" prog.exe >/dev/null 2>&1; rc=$?
check "wine-exec runs the program in a running harness" test "$rc" -eq 0 -a -s "$work/wine/ran.txt"
harness stop "$root"
check "stop ends Xvfb" eval '! runs "$XVFB_PID" Xvfb'

# A start whose Xvfb never gives a display.
root="$work/root-hang"
flavour "$root" x86_64
touch "$work/bin/hang"
harness start "$root" >"$work/hang.log" 2>&1; rc=$?
rm -f "$work/bin/hang"
check "start fails without a display" test "$rc" -ne 0
check "the failure names Xvfb" grep -q "Xvfb gave no display" "$work/hang.log"
# The first Xvfb a start of new slots runs is the new prefix's.
check "no Xvfb is left running" eval 'test -s "$root/fresh/xvfb.pid" && ! runs "$(cat "$root/fresh/xvfb.pid")" Xvfb'

# An i686 flavour where no 32-bit Wine exists (this stand-in Wine has no loader).
root="$work/root-i686"
flavour "$root" i686
harness start "$root" >"$work/i686.log" 2>&1; rc=$?
check "start succeeds without 32-bit Wine" test "$rc" -eq 0
check "the reason is kept" grep -q "no 32-bit Wine" "$root/notrun.txt"
rm -f "$work/wine/ran.txt"
out=$("$tools/wine-exec" "$root" prog.exe 2>&1); rc=$?
check "wine-exec reports the program as not run" test "$rc" -eq 77
check "with the reason" grep -q "not run: prog.exe: no 32-bit Wine" <<<"$out"
check "and runs nothing" test ! -e "$work/wine/ran.txt"
harness stop "$root"

# Three slots, with a DLL override and a set-up command that each prefix gets.
root="$work/root-slots"
flavour "$root" x86_64
echo "RIMO_WINE_SLOTS=3" >"$root/slots.env"
mkdir -p "$root/overrides" "$root/setup.d"
echo "hid.dll" >"$root/overrides/prog.exe@hid.dll.txt"
echo "server.exe /register" >"$root/setup.d/server.cmd"
rm -f "$work/wine/ran.txt"
harness start "$root" >"$work/slots.log" 2>&1; rc=$?
check "a start of three slots succeeds" test "$rc" -eq 0
pids=()
for dir in "$root" "$root/slot1" "$root/slot2"; do
  XVFB_PID="" WINESERVER_PID=""
  # shellcheck disable=SC1091
  source "$dir/state.env"
  check "${dir##*/}: Xvfb runs" runs "$XVFB_PID" Xvfb
  check "${dir##*/}: its wineserver runs" runs "$WINESERVER_PID" wineserver
  check "${dir##*/}: the prefix is a copy of the one new prefix" grep -qx "made in $root/fresh/prefix" "$dir/prefix/system.reg"
  check "${dir##*/}: its registry entries came with it" cmp -s "$dir/start.reg" "$dir/imported.reg"
  check "${dir##*/}: with the override" grep -q 'AppDefaults\\prog.exe\\DllOverrides' <(iconv -f UTF-16LE -t UTF-8 "$dir/imported.reg")
  check "${dir##*/}: of hid.dll" grep -q '^"hid.dll"="native"' <(iconv -f UTF-16LE -t UTF-8 "$dir/imported.reg")
  check "${dir##*/}: the prefix ran the set-up command" grep -q "^$dir/prefix server.exe /register" "$work/wine/ran.txt"
  pids+=("$XVFB_PID" "$WINESERVER_PID")
done
check "no two slots share a process" test "$(printf '%s\n' "${pids[@]}" | sort -u | wc -l)" -eq 6
check "one new prefix was made for three slots" test "$(grep -c "wineboot.exe --init" "$work/wine/ran.txt")" -eq 1
check "which alone imported the entries" test "$(grep -c "reg.exe import" "$work/wine/ran.txt")" -eq 1 -a \
  "$(grep -c "^$root/fresh/prefix reg.exe import Z:.*start.reg" "$work/wine/ran.txt")" -eq 1
check "and its folder removed" test ! -e "$root/fresh"
check "env names a slot's prefix" grep -q "WINEPREFIX=$root/slot2/prefix " <<<"$(harness env "$root" 2)"
check "env without a slot names slot 0" grep -q "WINEPREFIX=$root/prefix " <<<"$(harness env "$root")"
check "env refuses a slot beyond the count" eval '! harness env "$root" 3 >/dev/null 2>&1'
rm -f "$work/wine/ran.txt"
CTEST_RESOURCE_GROUP_COUNT=1 CTEST_RESOURCE_GROUP_0_WINESLOT=id:1,slots:4 \
  "$tools/wine-exec" "$root" prog.exe >/dev/null 2>&1; rc=$?
check "wine-exec runs in the slot CTest gave" grep -qx "$root/slot1/prefix prog.exe" "$work/wine/ran.txt"
# A smaller count later (a new configuration) still stops every slot.
echo "RIMO_WINE_SLOTS=1" >"$root/slots.env"
harness stop "$root"
for ((i = 0; i < ${#pids[@]}; i += 2)); do
  check "stop ends slot $((i / 2))" eval '! runs "${pids[$i]}" Xvfb && ! runs "${pids[$((i + 1))]}" wineserver'
done

# A later start keeps every prefix and imports a changed entry into each; a
# slot whose prefix is gone gets a new copy.
echo "ddraw.dll" >"$root/overrides/other.exe@ddraw.dll.txt"
rm -rf "$root/slot2/prefix"
touch "$root/slot1/prefix/kept"
rm -f "$work/wine/ran.txt"
echo "RIMO_WINE_SLOTS=3" >"$root/slots.env"
harness start "$root" >/dev/null 2>&1
check "a later start makes one prefix, for the slot that lost its own" test "$(grep -c "wineboot.exe --init" "$work/wine/ran.txt")" -eq 1 -a -f "$root/slot2/prefix/system.reg"
check "and the others keep theirs" test -f "$root/slot1/prefix/kept"
for dir in "$root" "$root/slot1"; do
  check "${dir##*/}: the changed entries are imported" grep -q "^$dir/prefix reg.exe import" "$work/wine/ran.txt"
  check "${dir##*/}: with the new override" grep -q 'AppDefaults\\other.exe' <(iconv -f UTF-16LE -t UTF-8 "$dir/imported.reg")
done
harness stop "$root"

# A start with fewer slots removes the folders of the others.
echo "RIMO_WINE_SLOTS=1" >"$root/slots.env"
harness start "$root" >/dev/null 2>&1
check "a later start with fewer slots removes the others' folders" test ! -e "$root/slot1" -a ! -e "$root/slot2"
check "and keeps slot 0's prefix" test -d "$root/prefix"
harness stop "$root"

# A slot whose set-up fails stops the slots that came up.
root="$work/root-slots-fail"
flavour "$root" x86_64
echo "RIMO_WINE_SLOTS=2" >"$root/slots.env"
mkdir -p "$root/setup.d"
echo "fail.exe" >"$root/setup.d/fail.cmd"
harness start "$root" >"$work/slots-fail.log" 2>&1; rc=$?
check "a start whose slot fails fails" test "$rc" -ne 0
check "the failure names the command" grep -q "fail.cmd failed" "$work/slots-fail.log"
check "slot 0 came up and is stopped" eval 'test -s "$root/xvfb.pid" && ! runs "$(cat "$root/xvfb.pid")" Xvfb'
check "its wineserver too" eval 'test -s "$root/prefix/server.pid" && ! runs "$(cat "$root/prefix/server.pid")" wineserver'

echo "harness: $failures failed"
exit $((failures > 0))
