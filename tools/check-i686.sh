#!/usr/bin/env bash
# Every program and DLL of the i686 build must be PE32. The deliverables may
# import only known DLLs: those the loader takes from System32 whatever lies
# beside the program (from the KnownDLLs list of Windows 8, 8.1 and 10, and
# ntdll, which every process has mapped before its first import).
# Any other DLL a deliverable needs is loaded at run time from System32 only.
set -euo pipefail
bin=${1:?usage: check-i686.sh BIN_DIR}
objdump=i686-w64-mingw32-objdump
known_dlls=' ntdll.dll kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll
  oleaut32.dll comdlg32.dll shlwapi.dll msvcrt.dll imm32.dll setupapi.dll ws2_32.dll
  rpcrt4.dll sechost.dll combase.dll psapi.dll imagehlp.dll normaliz.dll nsi.dll wldap32.dll
  msctf.dll '
known_dlls=${known_dlls//$'\n'/ } # a name at a line's end must match too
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
    [[ "$known_dlls" == *" $lower "* ]] && continue
    echo "check-i686: $f imports $dll, which is no known DLL"; status=1
  done < <("$objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p')
done
echo "check-i686: ${#files[@]} files checked"
exit $status
