#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The device table that the terminal simulator publishes in named shared
// memory and that the setupapi.dll and hid.dll stand-ins read, possibly from
// another process. A tag keeps simulators of concurrently running programs
// apart: the environment variable RIMO_TERMSIM names the tag, "default" when
// it is not set.
namespace simtable {

constexpr int MaxDevices = 8;
constexpr uint32_t Magic = 0x4D495354; // "TSIM"
constexpr DWORD FirstDevInst = 0x100;

struct DeviceRecord {
    uint32_t Defined;
    uint32_t Plugged; // listed by the enumeration
    uint32_t Serving; // its pipe answers; false after an unplug or a disappearance
    uint32_t Started; // the devnode status carries DN_STARTED
    uint32_t HasInterface; // the devnode exposes the HID interface
    uint32_t EnumError; // SetupDiEnumDeviceInfo fails with it at this member; 0 for none
    uint16_t VendorId;
    uint16_t ProductId;
    uint16_t Version;
    uint16_t InputReportLength;
    uint16_t OutputReportLength;
    uint16_t UsagePage;
    uint16_t Usage;
    char Name[160]; // pipe name after "\\.\pipe\", also the interface path after "\\?\pipe\"
    char Description[64]; // device description of the devnode
};

// Where an enumeration holds its caller, as a slow device tree does, until the
// simulator releases it.
enum class EnumerationHold : uint32_t {
    None,
    BeforeListing, // the set is made after the release, from the table then
    AfterListing, // as the caller destroys the set it has walked, made from the table at the call
};

struct Table {
    uint32_t Magic;
    uint32_t ClassDevsError; // SetupDiGetClassDevsA fails with it; 0 for none
    EnumerationHold Hold;
    DeviceRecord Devices[MaxDevices];
};

// The named events of a held enumeration, by tag: "held" (set by the held
// caller), "release" (set by the simulator) and "sent" (set while the held
// caller's thread has a message sent to it waiting, unanswered).
std::string HoldEventName(const std::string& tag, const char* which);

std::string CurrentTag();
std::string DeviceName(const std::string& tag, int index, uint16_t vendorId, uint16_t productId);
// Takes a pipe's file name as the system reports it ("\hid#...") and gives the
// tag and device index encoded in it.
bool ParseDeviceName(const wchar_t* fileName, std::string& tag, int& index);

inline DWORD DevInstOf(int index)
{
    return FirstDevInst + static_cast<DWORD>(index);
}
inline int IndexOfDevInst(DWORD devInst)
{
    return static_cast<int>(devInst - FirstDevInst);
}

// Copies the table of a tag; false when no simulator publishes one.
bool Read(const std::string& tag, Table& table);

// The simulator's side: creates the table and updates it under its lock.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { Close(); }

    bool Open(const std::string& tag);
    void Close();
    template <class F> void Update(F change)
    {
        if (!View)
            return;
        WaitForSingleObject(Lock, INFINITE);
        change(*View);
        ReleaseMutex(Lock);
    }

private:
    HANDLE Mapping = nullptr;
    HANDLE Lock = nullptr;
    Table* View = nullptr;
};

} // namespace simtable
