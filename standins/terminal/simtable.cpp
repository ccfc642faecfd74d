/*
 * Publishes and reads a fixed-size device table in named shared memory, one table per tag, guarded
 * by a named mutex built from the same tag. Writer::Open creates or opens the mapping and the
 * mutex, maps a writable view and resets the table with the magic value stamped in. Update then
 * applies changes under the mutex. Read opens the same names from any process, copies the whole
 * table under the mutex and accepts the copy only when its magic matches. The name helpers build
 * the per-tag object names and device names, and ParseDeviceName takes apart what DeviceName
 * builds.
 */
#include "simtable.h"

#include <cstdio>
#include <cwchar>

namespace simtable {

namespace {

const char* const InterfaceGuid = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

std::string MappingName(const std::string& tag)
{
    return "Local\\RimoTermSim." + tag;
}
std::string LockName(const std::string& tag)
{
    return "Local\\RimoTermSim." + tag + ".lock";
}

} // namespace

std::string HoldEventName(const std::string& tag, const char* which)
{
    return "Local\\RimoTermSim." + tag + ".hold." + which;
}

std::string CurrentTag()
{
    char tag[64];
    // The call returns 0 when the variable is unset or empty, and the needed size (at least the
    // buffer size) when the value does not fit, so a tag of 64 characters or more falls back to
    // "default".
    DWORD n = GetEnvironmentVariableA("RIMO_TERMSIM", tag, sizeof tag);
    if (n == 0 || n >= sizeof tag)
        return "default";
    return tag;
}

std::string DeviceName(const std::string& tag, int index, uint16_t vendorId, uint16_t productId)
{
    char name[sizeof(DeviceRecord::Name)];
    // snprintf truncates to the size of DeviceRecord::Name, so the result always fits a record.
    // For example, tag "t", index 2, vendor 0x1234 and product 0xab give
    // "hid#vid_1234&pid_00ab#t&2#" followed by the interface GUID.
    std::snprintf(name, sizeof name, "hid#vid_%04x&pid_%04x#%s&%d#%s", vendorId, productId, tag.c_str(),
        index, InterfaceGuid);
    return name;
}

bool ParseDeviceName(const wchar_t* fileName, std::string& tag, int& index)
{
    // "\hid#vid_vvvv&pid_pppp#TAG&INDEX#{guid}", in any letter case.
    if (!fileName || _wcsnicmp(fileName, L"\\hid#vid_", 9) != 0)
        return false;
    const wchar_t* instance = std::wcschr(fileName + 9, L'#');
    if (!instance)
        return false;
    ++instance;
    const wchar_t* end = std::wcschr(instance, L'#');
    // The '&' is looked for only when a closing '#' exists. An '&' past that '#' or directly after
    // the opening '#' (an empty tag) is rejected.
    const wchar_t* amp = end ? std::wcschr(instance, L'&') : nullptr;
    if (!amp || amp > end || amp == instance)
        return false;
    tag.clear();
    for (const wchar_t* p = instance; p < amp; ++p)
        tag += static_cast<char>(*p);
    wchar_t* after = nullptr;
    long value = std::wcstol(amp + 1, &after, 10);
    // The number must run right up to the closing '#' and lie in 0..MaxDevices-1, so "t&3x#" or
    // "t&9#" fails.
    if (after != end || value < 0 || value >= MaxDevices)
        return false;
    index = static_cast<int>(value);
    return true;
}

bool Read(const std::string& tag, Table& table)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, MappingName(tag).c_str());
    if (!mapping)
        return false;
    bool ok = false;
    HANDLE lock = OpenMutexA(SYNCHRONIZE, FALSE, LockName(tag).c_str());
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(Table));
    if (lock && view) {
        // Copying under the mutex means a Writer::Update in progress is never seen half done.
        WaitForSingleObject(lock, INFINITE);
        table = *static_cast<const Table*>(view);
        ReleaseMutex(lock);
        ok = table.Magic == Magic;
    }
    if (view)
        UnmapViewOfFile(view);
    if (lock)
        CloseHandle(lock);
    CloseHandle(mapping);
    return ok;
}

bool Writer::Open(const std::string& tag)
{
    // Releases any handles from an earlier Open before taking new ones.
    Close();
    // If another Writer already created this mapping, the existing one is opened. The table is
    // still reset below.
    Mapping = CreateFileMappingA(
        INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table), MappingName(tag).c_str());
    Lock = CreateMutexA(nullptr, FALSE, LockName(tag).c_str());
    if (Mapping)
        View = static_cast<Table*>(MapViewOfFile(Mapping, FILE_MAP_WRITE, 0, 0, sizeof(Table)));
    if (!Mapping || !Lock || !View) {
        Close();
        return false;
    }
    // The reset runs under the lock, so a concurrent Read sees either the old table or the fresh
    // one.
    Update([](Table& t) {
        t = Table {};
        t.Magic = Magic;
    });
    return true;
}

void Writer::Close()
{
    if (View)
        UnmapViewOfFile(View);
    if (Lock)
        CloseHandle(Lock);
    if (Mapping)
        CloseHandle(Mapping);
    // Nulling the handles makes Close safe to repeat (the destructor calls it) and turns Update
    // into a no-op.
    View = nullptr;
    Lock = nullptr;
    Mapping = nullptr;
}

} // namespace simtable
