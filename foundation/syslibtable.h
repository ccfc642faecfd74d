#pragma once

#include <windows.h>

#include <cstddef>

// A table of entry points filled at run time from system DLLs, so a missing
// function is a null entry instead of a load failure of the whole program.
// Entries are taken from the first module that has them. When the first
// module does not load, the table stays absent and the next request retries.
constexpr size_t kSysLibMaxModules = 2;

struct SysLibTable {
    const char* ModuleNames[kSysLibMaxModules];
    const char* const* EntryNames;
    size_t EntryCount;
    FARPROC* Entries;
    HMODULE Modules[kSysLibMaxModules];
    bool Loaded;
};

// A system DLL from System32 only (a 32-bit program on 64-bit Windows gets
// the SysWOW64 it sees as System32): a same-named file beside the program or
// in the current folder is never loaded instead. Null when it is missing.
HMODULE SysLib_LoadSystemModule(const char* name);
// Every later load by name searches System32 only, and msimg32, which system
// DLLs import, is bound from there. Called first thing in each program; false
// on a system without the function (older than any supported one).
bool SysLib_RestrictDllSearch();

// Loads the table once; false while it is absent.
bool SysLibTable_Ensure(SysLibTable& table);
// The entry, loading the table first; null when the table or the entry is missing.
FARPROC SysLibTable_Entry(SysLibTable& table, size_t index);

enum class SysLibId { Kernel32, NtDll, Shell, Advapi32 };

enum Kernel32Entry : size_t {
    kK32CreateDirectoryA,
    kK32DeleteFileA,
    kK32SetFileAttributesA,
    kK32GetFileAttributesA,
    kK32GetLocaleInfoW,
    kK32GetNativeSystemInfo,
    kK32EntryCount
};
enum NtDllEntry : size_t { kNtRtlGetNtVersionNumbers, kNtEntryCount };
enum ShellEntry : size_t {
    kShGetFolderPathA,
    kShCreateDirectoryExA,
    kShGetFileInfoA,
    kShGetSpecialFolderLocation,
    kShGetPathFromIDListA,
    kShChangeNotifyRegister,
    kShChangeNotifyDeregister,
    kShEntryCount
};
enum Advapi32Entry : size_t { kAdvSetSecurityDescriptorControl, kAdvEntryCount };

SysLibTable& SysLib_Table(SysLibId id);

template <class Fn> Fn SysLib_Proc(SysLibId id, size_t index)
{
    // Through void* so the compiler accepts the change of function type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SysLibTable_Entry(SysLib_Table(id), index)));
}
