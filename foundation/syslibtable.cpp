#include "syslibtable.h"

#include <mutex>

namespace {

std::mutex& TableLock()
{
    static std::mutex lock;
    return lock;
}

FARPROC FindEntry(const SysLibTable& table, const char* name)
{
    for (HMODULE module : table.Modules) {
        if (!module)
            continue;
        if (FARPROC entry = GetProcAddress(module, name))
            return entry;
    }
    return nullptr;
}

bool LoadTable(SysLibTable& table)
{
    for (size_t i = 0; i < kSysLibMaxModules; ++i) {
        const char* name = table.ModuleNames[i];
        table.Modules[i] = name ? SysLib_LoadSystemModule(name) : nullptr;
        if (i == 0 && !table.Modules[0])
            return false;
    }
    for (size_t i = 0; i < table.EntryCount; ++i)
        table.Entries[i] = FindEntry(table, table.EntryNames[i]);
    return true;
}

} // namespace

HMODULE SysLib_LoadSystemModule(const char* name)
{
    // By name with the System32-only flag rather than by a full path: a module
    // of that name already loaded is answered as such (measured under Wine 8: a
    // full System32 path maps a second copy beside a same-named one that a
    // test program imports from its folder; the flag returns the loaded one).
    return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

bool SysLib_RestrictDllSearch()
{
    // Looked up, not imported: a system without it must still reach the
    // program's own refusal instead of failing to load.
    using SetDirsFn = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto set = kernel ? reinterpret_cast<SetDirsFn>(
                   reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                      : nullptr;
    const bool restricted = set && set(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Measured under Wine 8: the common controls of version 6 (the manifest
    // asks for them; an edit or combo box loads them) import msimg32, and that
    // import is looked up beside the program first whatever the default
    // directories say. Bound from System32 now, the name is taken by then.
    SysLib_LoadSystemModule("msimg32.dll");
    return restricted;
}

bool SysLibTable_Ensure(SysLibTable& table)
{
    std::lock_guard<std::mutex> guard(TableLock());
    if (!table.Loaded)
        table.Loaded = LoadTable(table);
    return table.Loaded;
}

FARPROC SysLibTable_Entry(SysLibTable& table, size_t index)
{
    if (index >= table.EntryCount || !SysLibTable_Ensure(table))
        return nullptr;
    return table.Entries[index];
}
