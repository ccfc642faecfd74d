// Drives the simulator through the real Win32 API, as the device code will.
#include <windows.h>

#include <cfgmgr32.h>
// This header declares its functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "irelterminalid.h"
#include "terminalsim.h"

namespace {

// Treats both INVALID_HANDLE_VALUE and null as no handle: CreateFileA fails with the first and
// CreateEventA with the second. Copying is deleted, so each handle is closed exactly once.
struct Handle {
    HANDLE H = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE h)
        : H(h)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (H != INVALID_HANDLE_VALUE && H)
            CloseHandle(H);
    }
    bool Valid() const { return H != INVALID_HANDLE_VALUE && H; }
};

// SetupDi structures must have cbSize set before they are passed in.
template <class T> T Sized()
{
    T data {};
    data.cbSize = sizeof data;
    return data;
}

struct Interface {
    std::string Path;
    DWORD DevInst;
};

GUID HidGuid()
{
    GUID guid {};
    HidD_GetHidGuid(&guid);
    return guid;
}

// Uses the two-call size protocol. The first call without a buffer must fail with
// ERROR_INSUFFICIENT_BUFFER and report the size needed. Success or any other error returns a
// marker string, which then fails to match a real interface path.
std::string DetailPath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data)
{
    DWORD needed = 0;
    if (SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &needed, nullptr)
        || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return "(no size)";
    std::vector<char> buffer(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
    // cbSize is the size of the fixed structure, not of the whole buffer, as the API requires.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed, nullptr, nullptr))
        return "(no detail)";
    return detail->DevicePath;
}

// Every present HID interface, each asked for with its own device record.
std::vector<Interface> Enumerate()
{
    std::vector<Interface> found;
    GUID guid = HidGuid();
    HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    // Walks the device records until SetupDiEnumDeviceInfo fails. For each record it asks only for
    // interface index 0, so a record without an interface is skipped.
    for (DWORD i = 0;; ++i) {
        auto info = Sized<SP_DEVINFO_DATA>();
        if (!SetupDiEnumDeviceInfo(set, i, &info))
            break;
        auto data = Sized<SP_DEVICE_INTERFACE_DATA>();
        if (SetupDiEnumDeviceInterfaces(set, &info, &guid, 0, &data))
            found.push_back({ DetailPath(set, data), info.DevInst });
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

std::vector<std::string> Paths()
{
    std::vector<std::string> paths;
    for (const Interface& i : Enumerate())
        paths.push_back(i.Path);
    return paths;
}

// The device layer's open: prefix stripped, upper case, opened as "\\.\" + path.
HANDLE OpenAsDeviceLayer(const std::string& interfacePath, bool readOnly = false)
{
    // Drops the four characters "\\?\" and upper-cases the rest. For example,
    // "\\?\pipe\hid#vid_3a5c…" is opened as "\\.\PIPE\HID#VID_3A5C…". The path must have at least
    // four characters, or substr throws.
    std::string path = interfacePath.substr(4);
    for (char& c : path)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // A read-only open shares only reading.
    DWORD share = readOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    return CreateFileA(("\\\\.\\" + path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Every report starts with 0xEC and repeats `fill` in all other bytes. Tests identify a report by
// its fill, read from index 1.
std::vector<uint8_t> Report(uint8_t fill)
{
    std::vector<uint8_t> report(IrelTerminal_ReportLength, fill);
    report[0] = 0xEC;
    return report;
}

// Returns 0 on success, the Win32 error on failure, and ERROR_WRITE_FAULT for a short write, so
// tests compare the result with 0u.
DWORD Write(HANDLE h, const std::vector<uint8_t>& bytes)
{
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return GetLastError();
    return written == bytes.size() ? 0 : ERROR_WRITE_FAULT;
}

// Each test gets its own started simulator. Add registers a device without plugging it in; Plugged
// adds the device and plugs it in.
class Simulator : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Sim.Start()); }
    int Add(const TerminalSimulator::Spec& spec)
    {
        int device = Sim.AddDevice(spec);
        EXPECT_GE(device, 0);
        return device;
    }
    int Plugged(const TerminalSimulator::Spec& spec)
    {
        int device = Add(spec);
        EXPECT_TRUE(Sim.Plug(device));
        return device;
    }
    TerminalSimulator Sim;
};

TEST_F(Simulator, EnumerationListsExactlyThePluggedDevicesAsStarted)
{
    int a = Plugged(TerminalSimulator::TerminalSpec());
    // Added but never plugged in, so it must not be listed.
    Add(TerminalSimulator::TerminalSpec());
    int other = Plugged(TerminalSimulator::OtherSpec());

    std::vector<Interface> found = Enumerate();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Path, Sim.InterfacePath(a));
    EXPECT_EQ(found[1].Path, Sim.InterfacePath(other));
    // rfind with position 0 is a starts-with test on the path.
    EXPECT_EQ(found[0].Path.rfind("\\\\?\\pipe\\hid#vid_3a5c&pid_0e21#", 0), 0u) << found[0].Path;
    for (const Interface& i : found) {
        ULONG status = 0, problem = 0;
        EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, i.DevInst, 0), CR_SUCCESS);
        EXPECT_TRUE(status & DN_STARTED) << std::hex << status;
    }
}

TEST_F(Simulator, UnplugRemovesTheDeviceAndCutsItsOpenHandle)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Handle h(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    ASSERT_TRUE(h.Valid()) << GetLastError();
    ASSERT_EQ(Write(h.H, Report(1)), 0u);

    // After the unplug, enumeration is empty, the open handle's writes and HID calls fail, and the
    // devnode is gone. Report 2 failed, so the two reports waited for are 1 and 3.
    ASSERT_TRUE(Sim.Unplug(device));
    EXPECT_TRUE(Paths().empty());
    EXPECT_NE(Write(h.H, Report(2)), 0u);
    HIDD_ATTRIBUTES attributes {};
    attributes.Size = sizeof attributes;
    EXPECT_FALSE(HidD_GetAttributes(h.H, &attributes));
    ULONG status = 0, problem = 0;
    EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, Sim.DevInst(device), 0),
        static_cast<CONFIGRET>(CR_NO_SUCH_DEVNODE));

    ASSERT_TRUE(Sim.Plug(device));
    Handle again(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    EXPECT_TRUE(again.Valid());
    EXPECT_EQ(Write(again.H, Report(3)), 0u);
    EXPECT_TRUE(Sim.WaitForReports(2, 2000));
}

TEST_F(Simulator, HidCallsAnswerWithTheDeviceValues)
{
    struct Case {
        TerminalSimulator::Spec Spec;
        USHORT InputLength, OutputLength;
    };
    const Case cases[] = {
        { TerminalSimulator::TerminalSpec(), 65, 65 },
        { TerminalSimulator::OtherSpec(), 64, 64 },
    };
    for (const Case& c : cases) {
        int device = Plugged(c.Spec);
        Handle h(OpenAsDeviceLayer(Sim.InterfacePath(device)));
        ASSERT_TRUE(h.Valid()) << GetLastError();
        HIDD_ATTRIBUTES attributes {};
        attributes.Size = sizeof attributes;
        ASSERT_TRUE(HidD_GetAttributes(h.H, &attributes));
        EXPECT_EQ(attributes.VendorID, c.Spec.VendorId);
        EXPECT_EQ(attributes.ProductID, c.Spec.ProductId);
        EXPECT_EQ(attributes.VersionNumber, c.Spec.Version);
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        ASSERT_TRUE(HidD_GetPreparsedData(h.H, &preparsed));
        HIDP_CAPS caps {};
        EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
        EXPECT_EQ(caps.InputReportByteLength, c.InputLength);
        EXPECT_EQ(caps.OutputReportByteLength, c.OutputLength);
        EXPECT_TRUE(HidD_FreePreparsedData(preparsed));
        // After freeing, the same pointer is rejected by HidP_GetCaps and by a second free.
        EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
        EXPECT_FALSE(HidD_FreePreparsedData(preparsed));
    }
}

TEST_F(Simulator, HidCallsFailForOtherHandles)
{
    char file[MAX_PATH];
    GetModuleFileNameA(nullptr, file, sizeof file);
    // The test program's own file serves as a handle that is not a simulated device.
    Handle plain(CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(plain.Valid());
    for (HANDLE h : { plain.H, INVALID_HANDLE_VALUE }) {
        HIDD_ATTRIBUTES attributes {};
        attributes.Size = sizeof attributes;
        EXPECT_FALSE(HidD_GetAttributes(h, &attributes));
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        EXPECT_FALSE(HidD_GetPreparsedData(h, &preparsed));
        EXPECT_EQ(preparsed, nullptr);
    }
    // Null preparsed data is rejected the same way as freed data.
    EXPECT_EQ(HidP_GetCaps(nullptr, nullptr), HIDP_STATUS_INVALID_PREPARSED_DATA);
}

TEST_F(Simulator, WrittenReportsAreRecordedWholeAndInOrder)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Handle h(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    ASSERT_TRUE(h.Valid());
    ASSERT_EQ(Write(h.H, Report(0x11)), 0u);
    ASSERT_EQ(Write(h.H, Report(0x22)), 0u);
    // A write's return may come before its recording, so the test waits for both reports before
    // reading them.
    ASSERT_TRUE(Sim.WaitForReports(2, 2000));
    std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(device);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Bytes, Report(0x11));
    EXPECT_EQ(reports[1].Bytes, Report(0x22));
    EXPECT_LE(reports[0].TimeMs, reports[1].TimeMs);
}

// A test tells which open wrote a report: two handles at once, and one opened
// again after an unplug, each have a connection of their own.
TEST_F(Simulator, EachOpenWritesOnAConnectionOfItsOwn)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    std::vector<uint32_t> connections;
    {
        Handle first(OpenAsDeviceLayer(Sim.InterfacePath(device)));
        Handle second(OpenAsDeviceLayer(Sim.InterfacePath(device)));
        ASSERT_TRUE(first.Valid() && second.Valid());
        ASSERT_EQ(Write(first.H, Report(1)), 0u);
        ASSERT_EQ(Write(second.H, Report(2)), 0u);
        ASSERT_EQ(Write(first.H, Report(3)), 0u);
        // The unplug and re-plug happen while first and second are still open.
        ASSERT_TRUE(Sim.Unplug(device));
        ASSERT_TRUE(Sim.Plug(device));
        Handle again(OpenAsDeviceLayer(Sim.InterfacePath(device)));
        ASSERT_TRUE(again.Valid());
        ASSERT_EQ(Write(again.H, Report(4)), 0u);
        ASSERT_TRUE(Sim.WaitForReports(4, 2000));
    }
    // By the write each report carries: the writes of two connections that
    // one turn of the server finds are recorded in the order of its pipes.
    std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(device);
    ASSERT_EQ(reports.size(), 4u);
    // connections[i] ends up holding the connection of the report with fill i + 1.
    for (uint8_t fill = 1; fill <= 4; ++fill) {
        auto written = std::find_if(reports.begin(), reports.end(),
            [fill](const TerminalSimulator::Report& r) { return r.Bytes == Report(fill); });
        ASSERT_NE(written, reports.end()) << "report " << int(fill);
        connections.push_back(written->Connection);
    }
    // Zero is expected never to be a real connection.
    EXPECT_NE(connections[0], 0u);
    EXPECT_EQ(connections[0], connections[2]) << "one handle, one connection";
    EXPECT_NE(connections[0], connections[1]) << "two handles at once";
    EXPECT_NE(connections[3], connections[0]) << "opened again after the unplug";
    EXPECT_NE(connections[3], connections[1]) << "opened again after the unplug";
}

// Tests count at the flush: every write that returned before it is recorded
// when it returns, on a handle kept open and on one closed right after its
// write (as the logo packet's), however the writes fall against the server's
// turns.
TEST_F(Simulator, FlushRecordsEveryWriteThatReturnedBeforeIt)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Handle kept(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    ASSERT_TRUE(kept.Valid());
    size_t written = 0;
    // Two hundred rounds vary how writes fall against the server's turns. Each round adds three
    // writes on the kept handle and one on a handle closed before Flush, so after the last round
    // ReportCount must be 800.
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(Write(kept.H, Report(static_cast<uint8_t>(i))), 0u);
            ++written;
        }
        {
            Handle once(OpenAsDeviceLayer(Sim.InterfacePath(device)));
            ASSERT_TRUE(once.Valid()) << "round " << round << ": " << GetLastError();
            ASSERT_EQ(Write(once.H, Report(9)), 0u);
            ++written;
        }
        ASSERT_TRUE(Sim.Flush());
        ASSERT_EQ(Sim.ReportCount(), written) << "round " << round;
    }
}

TEST_F(Simulator, ReportsOfConcurrentWritersAreNeverInterleaved)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Handle shared(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    Handle own(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    ASSERT_TRUE(shared.Valid() && own.Valid());
    constexpr int PerThread = 40;
    // Two threads share one handle, as the LED threads share a terminal's; one has its own.
    HANDLE handles[] = { shared.H, shared.H, own.H };
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                Write(handles[t], Report(static_cast<uint8_t>(t + 1)));
        });
    }
    for (std::thread& w : writers)
        w.join();
    ASSERT_TRUE(Sim.WaitForReports(3 * PerThread, 5000));
    int perWriter[3] = {};
    for (const TerminalSimulator::Report& r : Sim.Reports()) {
        ASSERT_EQ(r.Bytes.size(), IrelTerminal_ReportLength);
        // The fill at index 1 names the writer. Comparing the whole report with Report(fill)
        // catches bytes from another writer mixed in.
        uint8_t fill = r.Bytes[1];
        ASSERT_GE(fill, 1);
        ASSERT_LE(fill, 3);
        EXPECT_EQ(r.Bytes, Report(fill));
        ++perWriter[fill - 1];
    }
    for (int count : perWriter)
        EXPECT_EQ(count, PerThread);
}

TEST_F(Simulator, RefusedOpensFailWithTheirErrorCode)
{
    struct Case {
        TerminalSimulator::Refusal Refusal;
        DWORD Error;
    };
    const Case cases[] = {
        { TerminalSimulator::Refusal::AccessDenied, ERROR_ACCESS_DENIED },
        { TerminalSimulator::Refusal::NotFound, ERROR_FILE_NOT_FOUND },
    };
    // Each case uses a new device whose refusal is set before the plug. It is still enumerated,
    // but both the read-write and the read-only open fail with the case's error.
    for (const Case& c : cases) {
        int device = Add(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.SetRefusal(device, c.Refusal));
        ASSERT_TRUE(Sim.Plug(device));
        std::vector<std::string> paths = Paths();
        EXPECT_NE(std::find(paths.begin(), paths.end(), Sim.InterfacePath(device)), paths.end());
        for (bool readOnly : { false, true }) {
            Handle h(OpenAsDeviceLayer(Sim.InterfacePath(device), readOnly));
            EXPECT_FALSE(h.Valid());
            EXPECT_EQ(GetLastError(), c.Error) << "read-only " << readOnly;
        }
    }
}

TEST_F(Simulator, FailingAndVanishedDevicesFailTheirWrites)
{
    int failing = Plugged(TerminalSimulator::TerminalSpec());
    int vanished = Plugged(TerminalSimulator::TerminalSpec());
    Handle early(OpenAsDeviceLayer(Sim.InterfacePath(failing)));
    Handle gone(OpenAsDeviceLayer(Sim.InterfacePath(vanished)));
    ASSERT_TRUE(early.Valid() && gone.Valid());

    // Failing writes affect handles opened before and after the setting. Clearing it lets a new
    // handle write, so report 3 is the only one recorded.
    ASSERT_TRUE(Sim.SetFailWrites(failing, true));
    EXPECT_NE(Write(early.H, Report(1)), 0u);
    Handle late(OpenAsDeviceLayer(Sim.InterfacePath(failing)));
    ASSERT_TRUE(late.Valid());
    EXPECT_NE(Write(late.H, Report(2)), 0u);
    ASSERT_TRUE(Sim.SetFailWrites(failing, false));
    Handle healed(OpenAsDeviceLayer(Sim.InterfacePath(failing)));
    EXPECT_EQ(Write(healed.H, Report(3)), 0u);

    // Once the device disappears, the open handle's write fails and a new open fails, yet both
    // plugged devices stay listed.
    ASSERT_TRUE(Sim.Disappear(vanished));
    EXPECT_NE(Write(gone.H, Report(4)), 0u);
    Handle reopened(OpenAsDeviceLayer(Sim.InterfacePath(vanished)));
    EXPECT_FALSE(reopened.Valid());
    EXPECT_EQ(Paths().size(), 2u) << "a vanished device stays listed until it is unplugged";

    ASSERT_TRUE(Sim.WaitForReports(1, 2000));
    std::vector<TerminalSimulator::Report> reports = Sim.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Bytes, Report(3));
}

TEST_F(Simulator, StalledWriteBlocksForTheSetTime)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Handle h(OpenAsDeviceLayer(Sim.InterfacePath(device)));
    ASSERT_TRUE(h.Valid());
    ASSERT_TRUE(Sim.StallWrites(device, 400));
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Write(h.H, Report(5)), 0u);
    ULONGLONG blocked = GetTickCount64() - start;
    // The 50 ms margin allows for the coarse resolution of GetTickCount64.
    EXPECT_GE(blocked, 350u);
    ASSERT_TRUE(Sim.WaitForReports(1, 2000));
    EXPECT_EQ(Sim.Reports()[0].Bytes, Report(5));
}

TEST_F(Simulator, InterfacesAreListedPerDeviceRecord)
{
    // Three records are plugged in: one without an interface, a started terminal, and a terminal
    // that is not started. Only the last two have interfaces.
    TerminalSimulator::Spec bare = TerminalSimulator::OtherSpec();
    bare.HasInterface = false;
    Plugged(bare);
    int terminal = Plugged(TerminalSimulator::TerminalSpec());
    TerminalSimulator::Spec stopped = TerminalSimulator::TerminalSpec();
    stopped.Started = false;
    int halted = Plugged(stopped);

    std::vector<Interface> found = Enumerate();
    ASSERT_EQ(found.size(), 2u) << "the device without an interface has none of its own";
    EXPECT_EQ(found[0].Path, Sim.InterfacePath(terminal));
    EXPECT_EQ(found[0].DevInst, Sim.DevInst(terminal));
    ULONG status = 0, problem = 0;
    ASSERT_EQ(CM_Get_DevNode_Status(&status, &problem, Sim.DevInst(halted), 0), CR_SUCCESS);
    EXPECT_FALSE(status & DN_STARTED);

    // Without a device record the walk covers the interfaces of the whole set.
    GUID guid = HidGuid();
    HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    auto data = Sized<SP_DEVICE_INTERFACE_DATA>();
    // With no device record, index 0 is the terminal's interface. Index 2 is past the two
    // interfaces, and record index 3 is past the three records.
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    EXPECT_EQ(DetailPath(set, data), Sim.InterfacePath(terminal));
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 2, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    auto info = Sized<SP_DEVINFO_DATA>();
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 3, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(Simulator, DeviceDescriptionFollowsTheBufferProtocol)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    ULONG type = 0, length = 0;
    // A null buffer must fail with CR_BUFFER_SMALL and set the length. The length counts the
    // terminating null, and the wide form needs twice as many bytes.
    ASSERT_EQ(
        CM_Get_DevNode_Registry_PropertyA(Sim.DevInst(device), CM_DRP_DEVICEDESC, &type, nullptr, &length, 0),
        static_cast<CONFIGRET>(CR_BUFFER_SMALL));
    EXPECT_EQ(type, static_cast<ULONG>(REG_SZ));
    std::vector<char> narrow(length);
    ASSERT_EQ(CM_Get_DevNode_Registry_PropertyA(
                  Sim.DevInst(device), CM_DRP_DEVICEDESC, &type, narrow.data(), &length, 0),
        CR_SUCCESS);
    EXPECT_EQ(std::strlen(narrow.data()) + 1, length);
    ULONG wideLength = 0;
    ASSERT_EQ(CM_Get_DevNode_Registry_PropertyW(
                  Sim.DevInst(device), CM_DRP_DEVICEDESC, &type, nullptr, &wideLength, 0),
        static_cast<CONFIGRET>(CR_BUFFER_SMALL));
    EXPECT_EQ(wideLength, 2 * length);
    // Devnode 0 names no device.
    EXPECT_EQ(CM_Get_DevNode_Registry_PropertyA(0, CM_DRP_DEVICEDESC, &type, nullptr, &length, 0),
        static_cast<CONFIGRET>(CR_NO_SUCH_DEVNODE));
}

// An enumeration on a thread of its own, with a window that is sent a message
// while the enumeration is held.
class HeldEnumeration {
public:
    // Worker is declared last, so every other member is initialised before Run starts on the new
    // thread.
    HeldEnumeration()
        : Worker([this] { Run(); })
    {
    }
    // Joins here only if the test has not already called Join.
    ~HeldEnumeration()
    {
        if (Worker.joinable())
            Worker.join();
    }
    bool Done() const { return Finished; }
    const std::vector<std::string>& Found() const { return Listed; }
    HWND Window() const { return Target; }
    LONG Handled() const { return Answered; }
    void Join() { Worker.join(); }

private:
    // On WM_APP, increments the LONG whose address Run stored as the window's user data, which is
    // Answered.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP)
            InterlockedIncrement(reinterpret_cast<LONG*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void Run()
    {
        // A message-only STATIC window, subclassed by replacing its procedure. The user data is
        // set first, so Proc never finds it empty.
        Target = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(Target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&Answered));
        SetWindowLongPtrW(Target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc));
        // This enumeration is the one the simulator holds. Finished is set only once it returns.
        Listed = Paths();
        Finished = true;
        // Answers what was sent during the hold, then ends.
        MSG msg;
        // Pumps messages for two seconds after the listing. This answers the message sent during
        // the hold, which unblocks the sender. The window is destroyed on the thread that created
        // it.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 2000; Sleep(10))
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        DestroyWindow(Target);
    }

    // Read from the test thread while Run writes them. Answered changes only through
    // InterlockedIncrement.
    volatile HWND Target = nullptr;
    volatile bool Finished = false;
    volatile LONG Answered = 0;
    std::vector<std::string> Listed;
    std::thread Worker;
};

// Polls every 5 ms and returns false once `ms` milliseconds pass without the predicate holding.
template <typename Pred> bool Within(DWORD ms, Pred pred)
{
    for (DWORD start = GetTickCount(); !pred(); Sleep(5))
        if (GetTickCount() - start >= ms)
            return false;
    return true;
}

// A device plugged in while the enumeration is held is listed when the hold
// comes before the listing and missing when it comes after; a message sent to
// the held thread is reported, and answered only once the hold ends.
TEST_F(Simulator, AHeldEnumerationListsTheTableOfItsPointAndReportsWhatIsSentToIt)
{
    const struct {
        simtable::EnumerationHold At;
        bool Listed;
    } rounds[] = {
        { simtable::EnumerationHold::BeforeListing, true },
        { simtable::EnumerationHold::AfterListing, false },
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.Listed ? "held before the listing" : "held after the listing");
        // The device is added before the hold and plugged in only while the enumeration is held. A
        // hold before the listing sees it; a hold after the listing does not.
        const int device = Add(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.HoldEnumerations(round.At));
        HeldEnumeration enumeration;
        ASSERT_TRUE(Within(10000, [&] { return Sim.EnumerationHeld(); })) << "the enumeration is held";
        EXPECT_FALSE(Sim.SentToHeldCaller()) << "nothing was sent to the held thread yet";
        ASSERT_TRUE(Sim.Plug(device));
        DWORD_PTR result = 0;
        // SendMessageTimeoutW blocks until the held thread pumps messages, or for up to 10 s.
        std::thread sender(
            [&] { SendMessageTimeoutW(enumeration.Window(), WM_APP, 0, 0, SMTO_NORMAL, 10000, &result); });
        EXPECT_TRUE(Within(10000, [&] { return Sim.SentToHeldCaller(); })) << "the sent message is reported";
        EXPECT_FALSE(enumeration.Done()) << "held until released";
        EXPECT_EQ(enumeration.Handled(), 0) << "the hold answers nothing";
        // After the release, the sender returns once Run's pump answers it, and the enumeration
        // thread ends about two seconds later.
        ASSERT_TRUE(Sim.ReleaseEnumerations());
        sender.join();
        enumeration.Join();
        EXPECT_EQ(enumeration.Handled(), 1) << "answered once the hold ended";
        EXPECT_EQ(enumeration.Found().size(), round.Listed ? 1u : 0u);
        EXPECT_FALSE(Sim.EnumerationHeld());
        EXPECT_EQ(Paths().size(), 1u) << "a later enumeration is not held and lists the device";
        // Unplugged so the next round starts with no plugged device.
        ASSERT_TRUE(Sim.Unplug(device));
    }
}

// Runs the listener process until its window has heard the plug; its exit code.
DWORD ListenerHearsPlug(TerminalSimulator& sim, const char* mode)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string listener(exe);
    // The listener program must sit in the same folder as the test program.
    listener = listener.substr(0, listener.find_last_of('\\') + 1) + "devchange_listener.exe";
    // The process id makes the name unique to this test process. The event is manual-reset and
    // starts unset; the listener opens it by name and sets it once its window exists.
    std::string eventName = "Local\\RimoListenerReady." + std::to_string(GetCurrentProcessId());
    Handle ready(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    // CreateProcessA may modify the command line, so it gets a writable buffer. The listener reads
    // the event name as its first argument and the mode as its second.
    std::string commandLine = "\"" + listener + "\" " + eventName + " " + mode;
    STARTUPINFOA si {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi {};
    // Codes other than the listener's own 0, 1 or 2 come from here: 100 plus the error if the
    // start fails, 98 if the listener never gets ready, 97 if it does not exit within 15 s, and 99
    // if its exit code cannot be read.
    if (!CreateProcessA(
            listener.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 100 + GetLastError();
    Handle process(pi.hProcess), thread(pi.hThread);
    if (WaitForSingleObject(ready.H, 10000) != WAIT_OBJECT_0)
        return 98;
    // A new device is plugged in only after the listener's window exists, so the broadcast can
    // reach it.
    sim.Plug(sim.AddDevice(TerminalSimulator::TerminalSpec()));
    if (WaitForSingleObject(process.H, 15000) != WAIT_OBJECT_0)
        return 97;
    DWORD code = 99;
    GetExitCodeProcess(process.H, &code);
    return code;
}

TEST_F(Simulator, PlugIsBroadcastToWindowsOfAnotherProcess)
{
    // "devnodes" is any mode other than "interface", so the first listener waits for
    // DBT_DEVNODES_CHANGED. The second waits for an arrival naming a simulated pipe HID interface.
    EXPECT_EQ(ListenerHearsPlug(Sim, "devnodes"), 0u) << "no DBT_DEVNODES_CHANGED reached the listener";
    EXPECT_EQ(ListenerHearsPlug(Sim, "interface"), 0u) << "no interface arrival reached the listener";
}

} // namespace
