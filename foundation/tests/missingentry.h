#pragma once

#include "syslibtable.h"

// Makes a run-time table entry read as missing while it lives.
class MissingEntry {
public:
    MissingEntry(SysLibId id, size_t index)
        : Table(SysLib_Table(id))
        , Index(index)
    {
        SysLibTable_Ensure(Table);
        Saved = Table.Entries[Index];
        Table.Entries[Index] = nullptr;
    }
    ~MissingEntry() { Table.Entries[Index] = Saved; }
    MissingEntry(const MissingEntry&) = delete;
    MissingEntry& operator=(const MissingEntry&) = delete;

private:
    SysLibTable& Table;
    size_t Index;
    FARPROC Saved;
};
