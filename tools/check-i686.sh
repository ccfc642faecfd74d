#!/usr/bin/env bash
# Every program and DLL of the i686 build must be PE32; the deliverables must also
# import only DLLs that every Windows has (the tests and stand-ins beside them
# run only here).
set -euo pipefail
bin=${1:?usage: check-i686.sh BIN_DIR}
objdump=i686-w64-mingw32-objdump
system_dlls=' kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll
  comctl32.dll comdlg32.dll shlwapi.dll msvcrt.dll version.dll winmm.dll imm32.dll uxtheme.dll
  dwmapi.dll setupapi.dll hid.dll cfgmgr32.dll dxgi.dll d3d11.dll ws2_32.dll msimg32.dll
  userenv.dll powrprof.dll wtsapi32.dll '
system_dlls=${system_dlls//$'\n'/ } # a name at a line's end must match too
shipped=' rimo.exe irelrimocom.dll install.exe uninstall.exe '
status=0
shopt -s nullglob
files=("$bin"/*.exe "$bin"/*.dll)
for f in "${files[@]}"; do
  if ! "$objdump" -f "$f" | grep -q 'file format pei-i386'; then
    echo "check-i686: $f is not PE32"; status=1
  fi
  name=$(basename "$f" | tr 'A-Z' 'a-z')
  [[ "$shipped" == *" $name "* ]] || continue
  while read -r dll; do
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    [[ "$system_dlls" == *" $lower "* || "$lower" == api-ms-win-* ]] && continue
    echo "check-i686: $f imports $dll"; status=1
  done < <("$objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p')
done
echo "check-i686: ${#files[@]} files checked"
exit $status
