#pragma once

// Pointing one of the test program's own imports at a stand-in function: the
// code under test, linked into the program, calls through that slot.

#include <windows.h>

// The program's import slot of dll!function; null when it does not import it.
inline FARPROC* ImportSlot(const char* dll, const char* function)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* nt
        = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<FARPROC*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Writes a new target into an import slot and puts the old one back at the end.
class ImportPatch {
public:
    ImportPatch(FARPROC* slot, FARPROC target)
        : Slot(slot)
    {
        if (Slot)
            Old = Swap(target);
    }
    ~ImportPatch()
    {
        if (Slot)
            Swap(Old);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // What the slot held before: the real function.
    FARPROC Original() const { return Old; }

private:
    FARPROC Swap(FARPROC target)
    {
        DWORD protection = 0;
        VirtualProtect(Slot, sizeof *Slot, PAGE_READWRITE, &protection);
        FARPROC old = *Slot;
        *Slot = target;
        VirtualProtect(Slot, sizeof *Slot, protection, &protection);
        return old;
    }
    FARPROC* Slot;
    FARPROC Old = nullptr;
};
