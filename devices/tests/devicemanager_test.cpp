/*
 * Drives the device manager against simulated devices and checks what DeviceManager_Poll hands to
 * a callback that plays the application's part, marking Arrived or Changed devices Handled and
 * deleting Removed ones. Poll records each visit's path and state in Visited, and
 * InterfaceBroadcast builds WM_DEVICECHANGE payloads in memory that are fed through
 * DeviceManager_HandleMessage. The cases cover the registry limit, enumeration at start, the
 * rescan countdown after notifications, removal and re-arrival by interface name or devnode,
 * headers cut short, and notification registration counted through the replaceable hooks. TearDown
 * frees the registry after each test, so no list outlives its test.
 */
#include "devicemanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simfixture.h"

namespace {

// One callback visit, with the path copied as it was at the call, because the callback may delete
// the device right after.
struct Seen {
    std::string Path; // empty for a device without one
    uint8_t State;
};

// Holds the visits of the latest poll; after PollsUntilCallback it holds those of the poll that
// first found something.
std::vector<Seen> Visited;

// The application's side of the protocol: Arrived becomes Handled, Removed is deleted.
void Handle(clDevice* device)
{
    // Recorded before the state changes, so Visited shows the state the poll offered, not the one
    // the callback leaves.
    Visited.push_back({ device->Path ? device->Path : "", device->State });
    // Changed is acknowledged like Arrived; a Handled device is left as it is.
    if (device->State == DeviceStateArrived || device->State == DeviceStateChanged)
        device->State = DeviceStateHandled;
    else if (device->State == DeviceStateRemoved)
        DeviceManager_DeleteDevice(device);
}

std::vector<Seen> Poll()
{
    // Cleared first so the result holds this poll's visits alone.
    Visited.clear();
    DeviceManager_Poll(Handle);
    return Visited;
}

// Polls until the callback is called; the number of polls that took.
int PollsUntilCallback(int limit = 30)
{
    // Counts start at 1: a result of 12 means eleven empty polls and then a poll with visits.
    for (int n = 1; n <= limit; ++n) {
        if (!Poll().empty())
            return n;
    }
    // -1 when nothing appeared within limit polls, which fails every comparison against 12.
    return -1;
}

// A broadcast header followed by an interface name, as the system sends it.
std::vector<char> InterfaceBroadcast(const std::string& name, bool wide, size_t sizeCut = 0)
{
    // The same offset serves both widths, since the W form has the same fields before dbcc_name.
    size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
    // Includes the terminator: "AB" takes (2 + 1) * 1 = 3 bytes as ANSI and (2 + 1) * 2 = 6 as
    // UTF-16.
    size_t nameBytes = (name.size() + 1) * (wide ? 2 : 1);
    // Eight spare zero bytes follow the name, so the buffer stays terminated beyond the declared
    // size even when sizeCut shortens it.
    std::vector<char> buffer(offset + nameBytes + 8, 0);
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_A*>(buffer.data());
    // sizeCut shrinks only the declared size, never the buffer: a cut of 2 drops an ANSI name's
    // last character and terminator, a cut of 4 does the same for UTF-16, while the bytes past the
    // size still complete the name.
    header->dbcc_size = static_cast<DWORD>(offset + nameBytes - sizeCut);
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The terminator comes from the zero-filled buffer; the wide form widens each char, which
    // suits ASCII names only.
    for (size_t i = 0; i < name.size(); ++i) {
        if (wide)
            reinterpret_cast<wchar_t*>(buffer.data() + offset)[i] = static_cast<wchar_t>(name[i]);
        else
            buffer[offset + i] = name[i];
    }
    return buffer;
}

void RemoveComplete(const std::vector<char>& broadcast)
{
    // Passes the buffer's address as lParam, the way a window procedure receives WM_DEVICECHANGE.
    DeviceManager_HandleMessage(
        WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(broadcast.data()));
}

// Adds registry teardown and a HID start to the simulated-device fixture.
class DeviceManager : public SimulatedDevices {
protected:
    // The registry deletes the lists it holds, so lists a test registered are released here even
    // if the test never freed them.
    void TearDown() override { DeviceManager_Free(); }
    clDeviceList* StartHid(HWND window = nullptr)
    {
        // The list is handed to the registry, which owns it from here; the test never deletes it.
        clDeviceList* list = HidList_New();
        EXPECT_TRUE(DeviceManager_AddList(list));
        // Start enumerates the registered lists, so the devices plugged before it are listed at
        // once.
        DeviceManager_Start(window);
        return list;
    }
    // The lowercase interface name of the broadcast, as the system gives it.
    std::string Name(int device) { return Sim.InterfacePath(device); }
};

TEST_F(DeviceManager, RegistryTakesElevenDistinctLists)
{
    // A null list is refused without taking a slot, so eleven more still fit.
    EXPECT_FALSE(DeviceManager_AddList(nullptr));
    std::vector<clDeviceList*> lists;
    // Fills all 11 slots with lists of the same kind: equal kinds are no duplicates, only the same
    // list object is.
    for (int i = 0; i < DeviceManager_MaxLists; ++i) {
        lists.push_back(new clDeviceList(DeviceKindNone));
        EXPECT_TRUE(DeviceManager_AddList(lists.back())) << "list " << i + 1;
    }
    // On the stack: being refused, it is never owned or deleted by the registry.
    clDeviceList twelfth(DeviceKindNone);
    EXPECT_FALSE(DeviceManager_AddList(&twelfth));
    // Deletes the eleven heap lists and empties the registry for the duplicate check.
    DeviceManager_Free();

    clDeviceList* once = HidList_New();
    ASSERT_TRUE(DeviceManager_AddList(once));
    EXPECT_FALSE(DeviceManager_AddList(once)) << "a list registered twice would be deleted twice";
    // FindList looks up by the list's Kind; the HID list carries DeviceKindHid and no drive list
    // was added.
    EXPECT_EQ(DeviceManager_FindList(DeviceKindHid), once);
    EXPECT_EQ(DeviceManager_FindList(DeviceKindDrive), nullptr);
}

TEST_F(DeviceManager, StartListsStartedHidDevicesWithTheirStoredPaths)
{
    // Four devices: two plugged and started, one plugged but not started, one added but never
    // plugged; only the first two may be listed.
    int terminal = Plugged(TerminalSimulator::TerminalSpec());
    int other = Plugged(TerminalSimulator::OtherSpec());
    TerminalSimulator::Spec halted = TerminalSimulator::TerminalSpec();
    halted.Started = false;
    Plugged(halted);
    Sim.AddDevice(TerminalSimulator::TerminalSpec()); // never plugged

    clDeviceList* list = StartHid();
    std::vector<Seen> seen = Poll();
    // Listed in the order they were plugged: the terminal, then the other.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Path, StoredPath(terminal));
    EXPECT_EQ(seen[1].Path, StoredPath(other));
    EXPECT_EQ(seen[0].State, DeviceStateArrived);
    auto* first = static_cast<clDevice*>(list->First());
    EXPECT_EQ(first->Kind, DeviceKindHid);
    EXPECT_EQ(first->DevInst, Sim.DevInst(terminal));
    // Owner links each device back to the list that holds it.
    EXPECT_EQ(first->Owner, list);

    // A later poll still walks both devices and sees the state the callback left.
    seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].State, DeviceStateHandled);
}

TEST_F(DeviceManager, EachDeviceGetsItsOwnInterface)
{
    // A device without an interface first: pairing by set index would hand it the next device's path.
    TerminalSimulator::Spec bare = TerminalSimulator::OtherSpec();
    // Without an interface the device has no path to read.
    bare.HasInterface = false;
    int without = Plugged(bare);
    int terminal = Plugged(TerminalSimulator::TerminalSpec());
    StartHid();
    std::vector<Seen> seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    // Still listed, just without a path; it must not take the terminal's.
    EXPECT_EQ(seen[0].Path, "") << "device " << without << " has no interface";
    EXPECT_EQ(seen[1].Path, StoredPath(terminal));
}

TEST_F(DeviceManager, RefusedDevicesAreListedWithPathOnlyWhenAccessIsDenied)
{
    // AccessDenied keeps the stored path; NotFound lists the device without one, yet still lists
    // it.
    int denied = Plugged(TerminalSimulator::TerminalSpec(), TerminalSimulator::Refusal::AccessDenied);
    Plugged(TerminalSimulator::TerminalSpec(), TerminalSimulator::Refusal::NotFound);
    StartHid();
    std::vector<Seen> seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Path, StoredPath(denied));
    EXPECT_EQ(seen[1].Path, "");
}

TEST_F(DeviceManager, RescanFollowsTheLastNotificationByTenPolls)
{
    StartHid();
    // Nothing is plugged at start, so nothing is offered.
    EXPECT_TRUE(Poll().empty());
    Plugged(TerminalSimulator::TerminalSpec());
    EXPECT_TRUE(Poll().empty()) << "enumeration happens only at start and on rescans";

    DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    // Follows from DeviceManager_RescanDelay being 10.
    EXPECT_EQ(PollsUntilCallback(), 12) << "rescan on the 11th poll, the offer on the 12th";
    // This device can be found only by a later rescan.
    Plugged(TerminalSimulator::TerminalSpec());

    DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    // Five polls into the countdown, another notification arrives.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Poll().empty());
    DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    // Again 12, not 12 - 5 = 7: the countdown is reset, not continued.
    EXPECT_EQ(PollsUntilCallback(), 12) << "each notification restarts the countdown";
    // The poll after the offer shows both Handled, so neither came back as Arrived a second time.
    std::vector<Seen> seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].State, DeviceStateHandled);
    EXPECT_EQ(seen[1].State, DeviceStateHandled) << "offered once, on the poll after the rescan";
}

TEST_F(DeviceManager, ArrivalBroadcastsScheduleARescanAndOthersDoNot)
{
    StartHid();
    Plugged(TerminalSimulator::TerminalSpec());
    // Built with their own full sizes so the parser sees complete headers.
    DEV_BROADCAST_DEVNODE devnode {};
    devnode.dbcd_size = sizeof devnode;
    devnode.dbcd_devicetype = DBT_DEVTYP_DEVNODE;
    DEV_BROADCAST_VOLUME volume {};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // Claims only a bare header's size, too short for a devnode record, so it must be ignored.
    DEV_BROADCAST_DEVNODE truncated = devnode;
    truncated.dbcd_size = sizeof(DEV_BROADCAST_HDR);
    // An interface name that matches no listed device.
    std::vector<char> named = InterfaceBroadcast("\\\\?\\X", false);
    struct Case {
        const char* What;
        WPARAM Event;
        const void* Data;
        bool Schedules;
    };
    // A running countdown keeps the next poll from offering anything, so an empty poll marks a
    // case that schedules a rescan and a poll that still offers the terminal marks one that does
    // not.
    const Case cases[] = {
        { "interface arrival", DBT_DEVICEARRIVAL, named.data(), true },
        { "devnode arrival", DBT_DEVICEARRIVAL, &devnode, true },
        { "volume arrival", DBT_DEVICEARRIVAL, &volume, false },
        { "arrival without data", DBT_DEVICEARRIVAL, nullptr, false },
        { "header shorter than its type", DBT_DEVICEARRIVAL, &truncated, false },
        { "query remove", DBT_DEVICEQUERYREMOVE, &devnode, false },
        { "devnodes changed", DBT_DEVNODES_CHANGED, nullptr, true },
        { "removal without data", DBT_DEVICEREMOVECOMPLETE, nullptr, false },
    };
    // Each case starts the manager again, so a countdown left by the case before cannot leak into
    // it.
    for (const Case& c : cases) {
        DeviceManager_Start(nullptr); // idle, the terminal listed
        Poll();
        DeviceManager_HandleMessage(WM_DEVICECHANGE, c.Event, reinterpret_cast<LPARAM>(c.Data));
        EXPECT_EQ(Poll().empty(), c.Schedules) << c.What;
    }
    // Power and session messages schedule nothing, so the terminal is still offered.
    DeviceManager_HandleMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    DeviceManager_HandleMessage(WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(Poll().empty());
}

TEST_F(DeviceManager, RemovalMarksTheDeviceByAnyNameFormUntilTheCallbackDeletesIt)
{
    struct Case {
        const char* What;
        bool Wide;
    };
    // Both encodings of the same interface name must find the device.
    for (const Case& c : { Case { "ANSI name", false }, Case { "UTF-16 name", true } }) {
        int device = Plugged(TerminalSimulator::TerminalSpec());
        clDeviceList* list = StartHid();
        ASSERT_EQ(Poll().size(), 1u);
        // Gone from the simulator too, so no later rescan could list it again.
        ASSERT_TRUE(Sim.Unplug(device));
        // The broadcast carries the lowercase interface name, while the device stores its path
        // upper case without the prefix.
        RemoveComplete(InterfaceBroadcast(Name(device), c.Wide));
        std::vector<Seen> seen = Poll();
        // The removal is offered on the very next poll, with no countdown.
        ASSERT_EQ(seen.size(), 1u) << c.What;
        EXPECT_EQ(seen[0].State, DeviceStateRemoved) << c.What;
        EXPECT_EQ(list->First(), nullptr) << c.What << ": the callback deleted it inside the walk";
        EXPECT_TRUE(Poll().empty());
        // Freed in the loop so the second case starts from an empty registry.
        DeviceManager_Free();
    }
}

TEST_F(DeviceManager, RemovalByDevnodeAndReplugWithinOneCountdown)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    StartHid();
    Poll();
    DEV_BROADCAST_DEVNODE devnode {};
    devnode.dbcd_size = sizeof devnode;
    devnode.dbcd_devicetype = DBT_DEVTYP_DEVNODE;
    // Names the device by its devnode number rather than by its interface name.
    devnode.dbcd_devnode = Sim.DevInst(device);
    DeviceManager_HandleMessage(
        WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&devnode));
    // Plugged in again before the rescan: the old object waits, Removed, for the new one.
    DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    // One countdown serves both events: at poll 12 the Removed old object and the new Arrived
    // object show together.
    ASSERT_EQ(PollsUntilCallback(), 12);
    ASSERT_EQ(Visited.size(), 2u);
    EXPECT_EQ(Visited[0].State, DeviceStateRemoved);
    EXPECT_EQ(Visited[1].State, DeviceStateArrived);
    // The new object gets the same stored path as the old one, since the device is at the same
    // place.
    EXPECT_EQ(Visited[1].Path, StoredPath(device));
    // Only the new object remains, because the callback deleted the Removed one during poll 12.
    EXPECT_EQ(Poll().size(), 1u);
}

// A removal notice that never came: the next rescan that walks the whole
// present set marks what it no longer finds, and nothing else.
TEST_F(DeviceManager, RescanMarksARemovalThatWasNeverNotified)
{
    const int terminal = Plugged(TerminalSimulator::TerminalSpec());
    const int other = Plugged(TerminalSimulator::OtherSpec());
    // ClassDevsFails makes creating the whole set fail; MemberFails breaks reading the other
    // device, so the walk is not complete.
    enum Failure { NoFailure, ClassDevsFails, MemberFails };
    struct Case {
        const char* What;
        bool Unplug;
        Failure Fails;
        bool ClearDevInst; // the terminal listed without a devnode: found by its path
        bool Replug; // plugged again at the same place right after the marking rescan
        bool StartAgain; // a start instead of the rescan: it never judges the devices it holds
        std::vector<uint8_t> Expected; // terminal, other, and a new object last
    };
    // Only a complete walk over a set that could be made may mark a device: a set failure, a
    // member failure or a fresh start leaves the unplugged terminal Handled.
    const Case cases[] = {
        { "unplugged unnoticed", true, NoFailure, false, false, false,
            { DeviceStateRemoved, DeviceStateHandled } },
        { "unplugged unnoticed, without devnode", true, NoFailure, true, false, false,
            { DeviceStateRemoved, DeviceStateHandled } },
        { "plugged again within the countdown", true, NoFailure, false, true, false,
            { DeviceStateRemoved, DeviceStateHandled, DeviceStateArrived } },
        { "the set cannot be made", true, ClassDevsFails, false, false, false,
            { DeviceStateHandled, DeviceStateHandled } },
        { "a member cannot be read", true, MemberFails, false, false, false,
            { DeviceStateHandled, DeviceStateHandled } },
        { "started again", true, NoFailure, false, false, true, { DeviceStateHandled, DeviceStateHandled } },
        { "still present", false, NoFailure, false, false, false,
            { DeviceStateHandled, DeviceStateHandled } },
        { "still present, without devnode", false, NoFailure, true, false, false,
            { DeviceStateHandled, DeviceStateHandled } },
    };
    for (const Case& c : cases) {
        // Plugged again at the start of each case, since the previous one may have left it
        // unplugged.
        ASSERT_TRUE(Sim.Plug(terminal));
        clDeviceList* list = StartHid();
        ASSERT_EQ(Poll().size(), 2u) << c.What;
        // With DevInst cleared, the rescan can match the terminal by its path alone.
        if (c.ClearDevInst)
            static_cast<clDevice*>(list->First())->DevInst = 0;
        if (c.Unplug) {
            ASSERT_TRUE(Sim.Unplug(terminal));
        }
        if (c.Fails == ClassDevsFails)
            Sim.FailEnumeration(ERROR_NOT_ENOUGH_MEMORY);
        if (c.Fails == MemberFails)
            Sim.FailEnumeration(ERROR_INVALID_DATA, other);
        if (c.StartAgain) {
            DeviceManager_Start(nullptr);
        } else {
            DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
            // Eleven empty polls: ten of countdown and the rescan itself, which offers nothing
            // yet.
            for (int i = 0; i < 11; ++i)
                EXPECT_TRUE(Poll().empty()) << c.What << ": poll " << i + 1 << " of the countdown";
        }
        if (c.Replug) {
            ASSERT_TRUE(Sim.Plug(terminal));
            DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
            ASSERT_EQ(PollsUntilCallback(), 12) << c.What;
        } else {
            // The twelfth poll, which offers what the rescan left.
            Poll();
        }
        // Cleared at once so the later polls and the next case enumerate normally.
        Sim.FailEnumeration(0);
        Sim.FailEnumeration(0, other);
        // Visited holds the visits of the twelfth poll.
        ASSERT_EQ(Visited.size(), c.Expected.size()) << c.What;
        for (size_t i = 0; i < Visited.size(); ++i)
            EXPECT_EQ(Visited[i].State, c.Expected[i]) << c.What << ": object " << i;
        // The last visit is the new object when the terminal was plugged again, else the other
        // device.
        EXPECT_EQ(Visited.back().Path, StoredPath(c.Replug ? terminal : other)) << c.What;
        const bool dropped = c.Expected[0] == DeviceStateRemoved;
        // Without a replug only the other device is left after the callback deletes the Removed
        // one, hence 1; with a replug the new object takes the old one's place, and with no
        // removal both stay, hence 2.
        EXPECT_EQ(Poll().size(), dropped && !c.Replug ? 1u : 2u)
            << c.What << ": the callback deleted the Removed one";
        DeviceManager_Free();
    }
}

// Gone while its removal notice was lost (sent with a time-out to a busy
// window), back at the same place before any rescan saw it missing: the
// arrival names a device that is listed already. Offered once, it is offered
// again; not yet offered, its coming offer stands and it is not listed twice.
TEST_F(DeviceManager, AnArrivalOfAListedDeviceOffersItAgain)
{
    const int terminal = Plugged(TerminalSimulator::TerminalSpec());
    const int other = Plugged(TerminalSimulator::OtherSpec());
    // UnlistedName sends a name that matches no listed device; Devnode names the terminal by its
    // DevInst.
    enum Naming { AnsiName, WideName, Devnode, UnlistedName };
    struct Case {
        const char* What;
        Naming Names;
        bool OfferedBefore;
        std::vector<uint8_t> Expected; // terminal, other, and a new object last
        std::string LastPath; // of the last object: "t" the terminal, "o" the other
    };
    const Case cases[] = {
        { "interface arrival, ANSI name", AnsiName, true,
            { DeviceStateRemoved, DeviceStateHandled, DeviceStateArrived }, "t" },
        { "interface arrival, UTF-16 name", WideName, true,
            { DeviceStateRemoved, DeviceStateHandled, DeviceStateArrived }, "t" },
        { "devnode arrival", Devnode, true, { DeviceStateRemoved, DeviceStateHandled, DeviceStateArrived },
            "t" },
        { "not offered yet", AnsiName, false, { DeviceStateArrived, DeviceStateArrived }, "o" },
        { "an unlisted device's arrival", UnlistedName, true, { DeviceStateHandled, DeviceStateHandled },
            "o" },
    };
    for (const Case& c : cases) {
        StartHid();
        // Skipped for the not-offered case, whose devices are still Arrived when the arrival
        // comes.
        if (c.OfferedBefore) {
            ASSERT_EQ(Poll().size(), 2u) << c.What;
        }
        // Gone and back with no notice but the arrival.
        ASSERT_TRUE(Sim.Unplug(terminal));
        ASSERT_TRUE(Sim.Plug(terminal));
        // Both buffers are built and only the one for the case is sent.
        std::vector<char> named
            = InterfaceBroadcast(c.Names == UnlistedName ? "\\\\?\\X" : Name(terminal), c.Names == WideName);
        DEV_BROADCAST_DEVNODE devnode {};
        devnode.dbcd_size = sizeof devnode;
        devnode.dbcd_devicetype = DBT_DEVTYP_DEVNODE;
        devnode.dbcd_devnode = Sim.DevInst(terminal);
        const void* data = c.Names == Devnode ? static_cast<const void*>(&devnode) : named.data();
        DeviceManager_HandleMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(data));
        // Every case schedules a rescan, the unlisted name included, so each reaches poll 12.
        ASSERT_EQ(PollsUntilCallback(), 12) << c.What << ": the arrival scheduled a rescan";
        ASSERT_EQ(Visited.size(), c.Expected.size()) << c.What;
        for (size_t i = 0; i < Visited.size(); ++i)
            EXPECT_EQ(Visited[i].State, c.Expected[i]) << c.What << ": object " << i;
        // In the not-offered case only two objects appear and the other device comes last, so the
        // terminal was not listed twice.
        EXPECT_EQ(Visited.back().Path, StoredPath(c.LastPath == "t" ? terminal : other)) << c.What;
        // The old object deleted by the callback, the new one offered once.
        std::vector<Seen> after = Poll();
        // Two live objects in every case: either the Removed one was deleted or none was made.
        ASSERT_EQ(after.size(), 2u) << c.What;
        for (const Seen& s : after)
            EXPECT_EQ(s.State, DeviceStateHandled) << c.What;
        DeviceManager_Free();
    }
}

TEST_F(DeviceManager, NameScansStopAtTheHeaderSize)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    StartHid();
    Poll();
    // The name is cut by the header's size; what follows in memory would complete it.
    for (bool wide : { false, true }) {
        // Each cut removes the last character and the terminator, so the name read within the
        // header's size matches nothing.
        RemoveComplete(InterfaceBroadcast(Name(device), wide, wide ? 4 : 2));
        std::vector<Seen> seen = Poll();
        ASSERT_EQ(seen.size(), 1u);
        // Not marked Removed: the cut name did not find the device, and the poll still sees it.
        EXPECT_NE(seen[0].State, DeviceStateRemoved) << (wide ? "UTF-16" : "ANSI");
    }
    // A bare prefix finds nothing.
    EXPECT_EQ(DeviceManager_FindByNameA("\\\\?\\"), nullptr);
    // Without a recognised prefix the name is refused, even though it equals the stored path.
    EXPECT_EQ(DeviceManager_FindByNameA(StoredPath(device).c_str()), nullptr) << "no prefix";
    EXPECT_NE(DeviceManager_FindByNameA(("\\\\.\\" + StoredPath(device)).c_str()), nullptr);
    EXPECT_NE(DeviceManager_FindByPath(Name(device).substr(4).c_str()), nullptr) << "letter case ignored";
}

TEST_F(DeviceManager, PollBeforeStartFindsNothingAndStartFillsTheList)
{
    Plugged(TerminalSimulator::TerminalSpec());
    clDeviceList* list = HidList_New();
    ASSERT_TRUE(DeviceManager_AddList(list));
    // The list stays empty until a start.
    EXPECT_TRUE(Poll().empty()) << "the first poll rescans, with no GUID read yet";
    EXPECT_EQ(list->First(), nullptr);
    EXPECT_TRUE(Poll().empty());
    // Start enumerates, and the device shows on the next poll.
    DeviceManager_Start(nullptr);
    EXPECT_EQ(Poll().size(), 1u);
}

TEST_F(DeviceManager, FreeAndStartAgainOffersEveryDeviceAnew)
{
    Plugged(TerminalSimulator::TerminalSpec());
    Plugged(TerminalSimulator::OtherSpec());
    StartHid();
    Poll();
    ASSERT_EQ(Poll()[0].State, DeviceStateHandled);
    // Free drops every list and its devices, so the next poll has nothing to walk.
    DeviceManager_Free();
    EXPECT_TRUE(Poll().empty());
    // A fresh list holds new objects, so both devices come as Arrived again rather than Handled.
    StartHid();
    std::vector<Seen> seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].State, DeviceStateArrived);
    EXPECT_EQ(seen[1].State, DeviceStateArrived);
}

// Hands every message to the manager before the default handling, as an application's window
// procedure would.
LRESULT CALLBACK Forward(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DeviceManager_HandleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DeviceManager, WindowHearsPlugAndUnplug)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = Forward;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DeviceManagerTestWindow";
    // The result is ignored: if the class already exists, CreateWindowExW still finds it.
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(
        0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    StartHid(window);
    // With no window there is nothing to register, and a null handle is the result.
    EXPECT_EQ(DeviceManager_RegisterNotification(nullptr, GUID {}), nullptr);

    // From here plugging and unplugging broadcast device changes, which the loop below delivers to
    // Forward.
    Sim.SetBroadcast(true);
    int device = Plugged(TerminalSimulator::TerminalSpec());
    MSG msg;
    // PeekMessageW also delivers sent messages, so the loop drains both kinds.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(PollsUntilCallback(), 12) << "the broadcasts scheduled the rescan";
    ASSERT_EQ(Visited.size(), 1u);

    ASSERT_TRUE(Sim.Unplug(device));
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    // Twelve polls even for a removal: the broadcasts that come with it start a countdown, and
    // nothing is offered while it runs.
    EXPECT_EQ(PollsUntilCallback(), 12);
    ASSERT_EQ(Visited.size(), 1u);
    EXPECT_EQ(Visited[0].State, DeviceStateRemoved) << "the interface removal named the device";
    EXPECT_TRUE(Poll().empty());
    DestroyWindow(window);
}

// Live registrations of the device manager, counted through its hooks.
int LiveRegistrations = 0;

// Counts only registrations that succeeded, so a failed one is never expected to be unregistered.
HDEVNOTIFY WINAPI CountingRegister(HANDLE recipient, LPVOID filter, DWORD flags)
{
    HDEVNOTIFY handle = RegisterDeviceNotificationA(recipient, filter, flags);
    if (handle)
        ++LiveRegistrations;
    return handle;
}

BOOL WINAPI CountingUnregister(HDEVNOTIFY handle)
{
    // Decrements before the call, whatever it returns.
    --LiveRegistrations;
    return UnregisterDeviceNotification(handle);
}

TEST_F(DeviceManager, ASecondStartReplacesTheRegistration)
{
    HWND window = CreateWindowExW(
        0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    LiveRegistrations = 0;
    // Replaced before the start, so every registration passes through the counters.
    DeviceRegisterNotification = CountingRegister;
    DeviceUnregisterNotification = CountingUnregister;
    StartHid(window);
    ASSERT_EQ(LiveRegistrations, 1) << "Wine registers device notifications";
    // A second start on the same window must end with one live registration, not two.
    DeviceManager_Start(window);
    EXPECT_EQ(LiveRegistrations, 1) << "the first registration was left behind";
    DeviceManager_Free();
    // Free unregisters what remains.
    EXPECT_EQ(LiveRegistrations, 0);
    // Restored so later tests use the system functions.
    DeviceRegisterNotification = RegisterDeviceNotificationA;
    DeviceUnregisterNotification = UnregisterDeviceNotification;
    DestroyWindow(window);
}

} // namespace
