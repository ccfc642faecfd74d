/*
 * Drives the engine's list of connected terminals with recording terminals and hooks. Their sends,
 * opens, header resets, closes, tab removals and deletes all land in one event log, which the
 * tests compare in order. The tests cover unplugging, destroying the list and finding a terminal
 * by its device, and switching a terminal off and on. They also cover white and half-red test
 * patterns, resends by a monitor's LED thread in edit mode, SAVE and RESET against Terminal.ini
 * and RIMO.ini, and the service taking and releasing terminals. LedStrip_Editing and
 * IrelCom_Linked are globals shared by all the tests: a test that sets one clears it again.
 * Several tests delete the RIMO.ini section they wrote.
 */
#include "recordingterminal.h"

#include "appsetupiniutil.h"
#include "bcinifileutila.h"
#include "folderinplace.h"
#include "folderwatch.h"
#include "irelcomclient.h"
#include "irelcontrolfun.h"
#include "irelterminalini.h"
#include "ledmonitorfill.h"
#include "strutil.h"
#include "sysfileutil.h"
#include "terminalreportutil.h"
#include "testfolder.h"
#include "winhid.h"

#include <gtest/gtest.h>

#include <cstring>

#include <windows.h>

namespace {

// Tests that store settings write the prefix's own settings folder: it goes again.
class TerminalList : public EngineLists {
protected:
    FolderRemovedUnlessFound SettingsFolder { AppSetupIni_GetQuonFolder() };
};

TEST_F(TerminalList, UnplugRemovesTheTabThenDropsDarkThenCloses)
{
    // The hooks write into the same Log as the terminal, so tab removal and detach fall in order
    // with the sends and the close.
    RecordingHooks hooks(Log);
    RecordingTerminal* t = HalvesOnTwoMonitors();
    IrelTerminal_Remove(t);
    ASSERT_GE(Log.size(), 3u);
    EXPECT_EQ(Log.front(), "tab- A");
    EXPECT_EQ(CountEvents(Log, "A send"), 6) << "every strip on both monitors";
    const int close = FindEvent(Log, "A close");
    // Six sends put the last one at least five places after the first, so a close beyond first
    // send + 5 comes after every dark report.
    EXPECT_GT(close, FindEvent(Log, "A send") + 5) << "closed after the dark reports";
    // The window looks once more when the monitors are free of it.
    const int detached = FindEvent(Log, "detached A");
    ASSERT_GE(detached, 0) << "the window hears of the detach";
    EXPECT_EQ(Log[detached], "detached A") << "every monitor free by then";
    EXPECT_GT(detached, FindEvent(Log, "A send") + 5);
    EXPECT_LT(detached, close);
    EXPECT_EQ(Log.back(), "A deleted");
    // After the removal the list is empty, and no monitor still points at the terminal or keeps a
    // top strip.
    EXPECT_EQ(IrelTerminal_First(), nullptr);
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m)) {
        EXPECT_EQ(m->Terminal, nullptr);
        EXPECT_EQ(m->TopStrip, nullptr);
    }
}

// The main window ends an edit when the last terminal's tab goes, which builds
// every monitor's strips again, and may show the header under edit: neither may
// reach the leaving terminal, whose device path may lead to the one plugged in
// again by then.
class EditEndingHooks : public RecordingHooks {
public:
    using RecordingHooks::RecordingHooks;
    // Does inside the removal what the main window does when the last tab goes. It ends the edit,
    // rebuilds each monitor's strips and counts any that come back, then asks for both test
    // patterns on the leaving terminal.
    void OnTerminalRemoved(clLedStripController* t) override
    {
        RecordingHooks::OnTerminalRemoved(t);
        LedStrip_Editing = false;
        for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m)) {
            LedStrip_BuildForRole(m);
            StripsBuilt += (m->TopStrip != nullptr) + (m->BottomStrip != nullptr) + (m->LeftStrip != nullptr)
                + (m->RightStrip != nullptr);
        }
        IrelTerminal_ShowHeaderWhite(t, 1);
        IrelTerminal_ShowHeaderHalfRedAll(t, 2);
    }
    // Strips found after the rebuilds inside the hook; the test expects none.
    int StripsBuilt = 0;
};

TEST_F(TerminalList, AnEditEndedByTheRemovalLightsNothingOnTheLeavingTerminal)
{
    EditEndingHooks hooks(Log);
    RecordingTerminal* t = HalvesOnTwoMonitors();
    // Edit mode is on, every strip is dropped and the log is emptied, so any later send, open or
    // strip can only come from the removal and its hook.
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    Log.clear();
    IrelTerminal_Remove(t);
    // Cleared again so that a failed check does not leave edit mode on for the tests that follow.
    LedStrip_Editing = false;
    EXPECT_EQ(hooks.StripsBuilt, 0) << "strips built for the leaving terminal";
    EXPECT_EQ(CountEvents(Log, "A send"), 0) << "nothing sent: the edit had dropped its strips";
    EXPECT_EQ(CountEvents(Log, "A open"), 0);
    EXPECT_EQ(Log.back(), "A deleted");
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        EXPECT_EQ(m->Terminal, nullptr) << "no monitor keeps the deleted terminal";
}

// A device path as the device list owns it.
char* Copy(const char* path)
{
    // The zeroed buffer has room for the terminator, which memcpy copies too; a failed allocation
    // returns null.
    char* copy = static_cast<char*>(SysUtil_AllocZeroed(std::strlen(path) + 1));
    if (copy)
        std::memcpy(copy, path, std::strlen(path) + 1);
    return copy;
}

// Only a device whose capabilities cannot be read is worth offering again.
TEST_F(TerminalList, AnOfferTellsAnUnreadableDeviceFromOneThatIsNoTerminal)
{
    clWinHid gone;
    gone.Kind = DeviceKindHid;
    clWinHid pathless;
    pathless.Kind = DeviceKindHid;
    clDevice disk;
    disk.Kind = DeviceKindDisk;
    gone.SetPath(Copy("HID#GONE#1"));
    // Opened as the terminal is, a folder refuses access as a keyboard the
    // system holds does (a read-only file would not: Wine run as root opens it).
    TestFolder folder;
    clWinHid refusing;
    refusing.Kind = DeviceKindHid;
    refusing.SetPath(Copy(folder.Path().c_str()));
    const struct {
        const char* What;
        clDevice* Device;
        bool Unreadable;
    } cases[] = {
        { "a HID device that is gone", &gone, true },
        { "a HID device without a path", &pathless, true },
        { "a device of another kind", &disk, false },
        { "a HID device that refuses access", &refusing, false },
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected answer, so a call that leaves it alone fails
        // the check.
        bool unreadable = !c.Unreadable;
        EXPECT_EQ(IrelTerminal_AddDevice(c.Device, &unreadable), nullptr) << c.What;
        EXPECT_EQ(unreadable, c.Unreadable) << c.What;
    }
    // None of the four offers adds a terminal to the list.
    EXPECT_EQ(IrelTerminal_First(), nullptr);
}

TEST_F(TerminalList, FoundByItsDevice)
{
    RecordingTerminal* a = AddTerminal("A", 0);
    RecordingTerminal* b = AddTerminal("B", 0);
    int deviceA, deviceB, other;
    // The addresses of three locals serve only as distinct device pointers; the test never reads
    // through them.
    a->Device = reinterpret_cast<const clDevice*>(&deviceA);
    b->Device = reinterpret_cast<const clDevice*>(&deviceB);
    EXPECT_EQ(IrelTerminal_FindByDevice(reinterpret_cast<const clDevice*>(&deviceB)), b);
    EXPECT_EQ(IrelTerminal_FindByDevice(reinterpret_cast<const clDevice*>(&other)), nullptr);
    // First and Next follow the order in which terminals were added.
    EXPECT_EQ(IrelTerminal_First(), a);
    EXPECT_EQ(IrelTerminal_Next(a), b);
}

TEST_F(TerminalList, DestroyingTheListRemovesEveryTerminalInOrder)
{
    RecordingHooks hooks(Log);
    AddTerminal("A", 0);
    AddTerminal("B", 0);
    IrelTerminal_DestroyList();
    // Each terminal goes through tab removal, detach, close and delete before the next one starts.
    EXPECT_EQ(Log,
        (EventLog { "tab- A", "detached A", "A close", "A deleted", "tab- B", "detached B", "B close",
            "B deleted" }));
    EXPECT_EQ(IrelTerminal_First(), nullptr);
}

// IsStart of a terminal's section in RIMO.ini, as the file holds it now.
std::string StoredIsStart(const std::string& section)
{
    // The empty default makes a missing key read as "".
    char value[16] = "";
    GetPrivateProfileStringA(
        section.c_str(), "IsStart", "", value, sizeof value, AppSetupIni_GetMainIniPath().c_str());
    return value;
}

TEST_F(TerminalList, OffSendsDarkBeforeTheCloseAndOnResetsBeforeTheStrips)
{
    AppSetupIni_CreateFolders();
    RecordingTerminal* t = HalvesOnTwoMonitors();
    t->Name = "terminal-list-test-onoff";
    // Stop stores FALSE in RIMO.ini, clears IsStart and logs seven events: six dark sends and then
    // the close.
    IrelTerminal_Stop(t);
    EXPECT_EQ(StoredIsStart(t->Name), "FALSE");
    EXPECT_FALSE(t->Settings.IsStart);
    ASSERT_EQ(Log.size(), 7u);
    EXPECT_EQ(CountEvents(Log, t->Name + " send"), 6);
    EXPECT_EQ(Log.back(), t->Name + " close") << "every strip dark before the handle closes";
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        EXPECT_EQ(m->TopStrip, nullptr) << "no strips for a switched-off terminal";

    Log.clear();
    // Start stores TRUE, opens the terminal and resets headers 0 to 3 in order. Its six strips are
    // then built without any send.
    IrelTerminal_Start(t);
    EXPECT_EQ(StoredIsStart(t->Name), "TRUE");
    ASSERT_EQ(Log.size(), 5u);
    EXPECT_EQ(Log[0], t->Name + " open");
    for (int h = 0; h < 4; ++h)
        EXPECT_EQ(Log[1 + h], t->Name + " reset " + std::to_string(h));
    EXPECT_EQ(CountEvents(Log, t->Name + " send"), 0) << "building strips sends nothing";
    int strips = 0;
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        strips += (m->TopStrip != nullptr) + (m->BottomStrip != nullptr) + (m->LeftStrip != nullptr)
            + (m->RightStrip != nullptr);
    EXPECT_EQ(strips, 6);
    // A null key deletes the terminal's whole section from RIMO.ini, so the test leaves nothing
    // behind.
    WritePrivateProfileStringA(t->Name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

TEST_F(TerminalList, LogoChangesAreOnlyStored)
{
    RecordingTerminal* t = AddTerminal("A", 0);
    // Logo settings change only the record; nothing reaches the device.
    IrelTerminal_SetLogoEffect(t, 1);
    IrelTerminal_SetLogoColor(t, 7);
    EXPECT_EQ(t->Settings.LogoEffect, 1);
    EXPECT_EQ(t->Settings.LogoColor, 7);
    EXPECT_TRUE(Log.empty());
}

TEST_F(TerminalList, WhitePatternLightsOnlyTheChosenHeadersActiveLeds)
{
    RecordingTerminal* t = AddTerminal("A", 0);
    // Header 2 gets 10 LEDs, with LED 3 switched off.
    SetHeaderLeds(t->Settings.Headers[2], 10, { 3 });
    IrelTerminal_ShowHeaderWhite(t, 2);
    ASSERT_EQ(Log,
        (EventLog {
            "A send 0 @0 x90 dark", "A send 1 @0 x90 dark", "A send 2 @0 x90 lit", "A send 3 @0 x90 dark" }));
    for (int led = 0; led < 90; ++led) {
        // White lights slots 0 to 9 except slot 3; the rest of the 90 slots stay 0.
        const bool lit = led < 10 && led != 3;
        EXPECT_EQ(t->Shown[2][led], lit ? 0xFFFFFFu : 0u) << "LED " << led;
    }
}

TEST_F(TerminalList, HalfRedPatternFollowsTheWiring)
{
    struct Case {
        int count;
        std::initializer_list<int> off;
        bool reverse;
        int red; // slots 0 to red - 1
    } cases[] = { { 15, {}, false, 7 }, { 15, {}, true, 7 }, { 10, { 0, 1 }, false, 5 }, { 1, {}, false, 0 },
        { 0, {}, false, 0 } };
    // In every case the number of red slots is LedCount / 2 rounded down (15 gives 7, 10 gives 5,
    // 1 gives 0), whether the header is reversed or has LEDs switched off.
    for (const Case& c : cases) {
        RecordingTerminal* t = AddTerminal("A", 0);
        SetHeaderLeds(t->Settings.Headers[1], c.count, c.off, c.reverse);
        IrelTerminal_ShowHeaderHalfRed(t, 1);
        for (int led = 0; led < 90; ++led)
            EXPECT_EQ(t->Shown[1][led], led < c.red ? 0xFF0000u : 0u)
                << "LedCount " << c.count << " reverse " << c.reverse << " LED " << led;
        // Removed so that the next case adds a fresh terminal A.
        IrelTerminal_Remove(t);
    }
}

TEST_F(TerminalList, PatternsForEveryTerminalLightOnlyTheChosenTerminalsHeader)
{
    RecordingTerminal* a = AddTerminal("A", 0);
    RecordingTerminal* b = AddTerminal("B", 0);
    RecordingTerminal* off = AddTerminal("C", 0, false);
    // B's header 0 is filled with a colour first, so the check below shows it was sent dark, not
    // just left as it was.
    b->Shown[0].assign(90, 0x123456);
    IrelTerminal_ShowHeaderWhiteAll(a, 0);
    // Every header of each switched-on terminal is sent; only A's header 0 is lit.
    EXPECT_EQ(CountEvents(Log, "A send"), 4);
    EXPECT_EQ(CountEvents(Log, "B send"), 4);
    EXPECT_EQ(CountEvents(Log, "C send"), 0) << "a switched-off terminal shows nothing";
    // A's header 0 has the default 15 LEDs, so slot 14 is lit and slot 15 is not.
    EXPECT_EQ(a->Shown[0][14], 0xFFFFFFu);
    EXPECT_EQ(a->Shown[0][15], 0u);
    for (int h = 0; h < 4; ++h)
        EXPECT_EQ(b->Shown[h], std::vector<LedColor>(90, 0))
            << "the other terminal's header " << h << " is dark";

    Log.clear();
    IrelTerminal_ShowHeaderHalfRedAll(b, 3);
    // Half of B's 15 LEDs: slots 0 to 6 are red and slot 7 is not.
    EXPECT_EQ(b->Shown[3][6], 0xFF0000u);
    EXPECT_EQ(b->Shown[3][7], 0u);
    for (int h = 0; h < 4; ++h)
        EXPECT_EQ(a->Shown[h], std::vector<LedColor>(90, 0)) << "A's header " << h << " went dark";
    // Counted on the switched-off terminal itself: neither call reached it.
    EXPECT_EQ(off->Sends, 0);
}

// In edit mode a test pattern is all a terminal shows: what the terminal
// loses of it is sent again by the LED thread of a monitor the terminal
// lights, until the edit ends, the terminal goes off or the service takes it.
class EditPattern : public TerminalList {
protected:
    void SetUp() override
    {
        TerminalList::SetUp();
        // One monitor, numbered, with edit mode on for every test of this fixture.
        AddMonitor(0);
        LedStripKernel_NumberMonitors();
        LedStrip_Editing = true;
    }
    void TearDown() override
    {
        // Both flags are cleared before the base TearDown, so no later test starts in edit mode or
        // linked.
        LedStrip_Editing = false;
        IrelCom_Linked = false;
        TerminalList::TearDown();
    }
    // Terminal "A" on the monitor, alone, header 1 with 10 LEDs and LED 3
    // off; the white pattern of header 1 shown, its sends failing when asked.
    RecordingTerminal* ShowWhite(bool failing)
    {
        // Only one terminal is kept: one left by an earlier case is removed first.
        if (clLedStripController* old = IrelTerminal_First())
            IrelTerminal_Remove(old);
        RecordingTerminal* t = AddTerminal("A", 1);
        // Attached so that the monitor's LED thread finds the terminal.
        LedStripKernel_AttachTerminal(t);
        SetHeaderLeds(t->Settings.Headers[1], 10, { 3 });
        t->FailSends = failing;
        IrelTerminal_ShowHeaderWhite(t, 1);
        // Sends fail only while the pattern is shown; later passes work unless a case makes them
        // fail.
        t->FailSends = false;
        return t;
    }
    // What the monitor's LED thread sends in one pass.
    EventLog Pass()
    {
        Log.clear();
        // One call stands in for one pass of the monitor's thread; the log then holds only that
        // pass's sends.
        LedMonitor_ResendPattern(LedStripKernel_FirstMonitor());
        return Log;
    }
};

TEST_F(EditPattern, WhatTheTerminalLostIsSentAgainByTheLedThread)
{
    const EventLog whole
        = { "A send 0 @0 x90 dark", "A send 1 @0 x90 lit", "A send 2 @0 x90 dark", "A send 3 @0 x90 dark" };
    std::vector<LedColor> white(90, 0);
    for (int led = 0; led < 10; ++led)
        white[led] = led == 3 ? 0 : 0xFFFFFF;
    const struct {
        const char* what;
        bool failWhileShown;
        void (*befall)(RecordingTerminal&);
        bool failInThePass;
        EventLog pass;
    } cases[] = {
        { "nothing", false, [](RecordingTerminal&) {}, false, {} },
        { "every send failed", true, [](RecordingTerminal&) {}, false, whole },
        { "header 2 reset since, as a reopen does", false, [](RecordingTerminal& t) { t.ResetHeader(2); },
            false, { "A send 2 @0 x90 dark" } },
        // One try per pass while it fails, not one per header.
        { "still failing", true, [](RecordingTerminal&) {}, true, { "A send 0 @0 x90 dark failed" } },
    };
    // Each case shows the pattern, lets something befall the terminal, then runs passes. A failing
    // pass sends only header 0 and reports it failed, and the next working pass resends all four
    // headers. After any resend, a further pass is empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTerminal* t = ShowWhite(c.failWhileShown);
        c.befall(*t);
        t->FailSends = c.failInThePass;
        EXPECT_EQ(Pass(), c.pass);
        t->FailSends = false;
        if (c.failInThePass) {
            EXPECT_EQ(Pass(), whole) << "the terminal working again gets all of it";
        }
        EXPECT_EQ(Pass(), EventLog {}) << "what a pass sent is shown";
        EXPECT_EQ(t->Shown[1], white) << "header 1 shows its white pattern";
    }
}

TEST_F(EditPattern, NothingIsSentAgainOutsideTheEditOrToATerminalOffOrTaken)
{
    // The Stop case writes IsStart to RIMO.ini, so the folders must exist.
    AppSetupIni_CreateFolders();
    const struct {
        const char* what;
        bool editing; // while the pattern is shown
        void (*after)();
    } cases[] = {
        { "shown outside edit mode", false, [] {} },
        { "the edit ended and the strips were built", true,
            [] {
                LedStrip_Editing = false;
                LedStrip_BuildForRole(LedStripKernel_FirstMonitor());
            } },
        { "switched off in edit mode", true, [] { IrelTerminal_Stop(IrelTerminal_First()); } },
        { "taken by the service in edit mode", true,
            [] {
                IrelCom_Linked = true;
                IrelTerminal_ApplyLinked();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LedStrip_Editing = c.editing;
        // Every send fails while the pattern is shown, so each case starts with a whole pattern
        // lost that a pass could send again.
        ShowWhite(true);
        c.after();
        EXPECT_EQ(Pass(), EventLog {}) << "a pattern lost on the way is not sent again";
        // Cleared after every case, since one case links the service.
        IrelCom_Linked = false;
    }
    // Deletes section A, which the Stop case wrote to RIMO.ini.
    WritePrivateProfileStringA("A", nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

TEST_F(TerminalList, SaveTellsWhyTheSettingsWereNotStored)
{
    AppSetupIni_CreateFolders();
    const std::string file = AppSetupIni_GetTerminalIniPath();
    RecordingTerminal* t = AddTerminal("terminal-list-test-save-fails", 1);
    t->Settings.Headers[1].Reverse = true;
    // A successful SaveAll returns 0. The Reverse flag of header index 1 is stored under
    // LedReverse2.
    EXPECT_EQ(IrelTerminal_SaveAll(), 0u);
    EXPECT_TRUE(BcIniFile_ReadBool(file, t->Name, "LedReverse2", false));

    // A folder where the file belongs: nothing can be stored, and SAVE says so.
    SysUtil_DeleteFileForced(file.c_str());
    // A folder at the file's path makes writing Terminal.ini fail.
    ASSERT_TRUE(CreateDirectoryA(file.c_str(), nullptr));
    DWORD error = IrelTerminal_SaveAll();
    RemoveDirectoryA(file.c_str());
    EXPECT_NE(error, 0u);
    EXPECT_NE(error, static_cast<DWORD>(ERROR_WRITE_FAULT)) << "the system's own reason is kept";

    // An empty path fails with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(IrelTerminal_WriteSettingsFile("", t->Settings, t->Name.c_str()),
        static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(TerminalList, SwitchThatCannotBeStoredChangesNothingAndTellsWhy)
{
    AppSetupIni_CreateFolders();
    RecordingTerminal* t = HalvesOnTwoMonitors();
    t->Name = "terminal-list-test-onoff-fails";
    // A folder put where RIMO.ini belongs makes storing IsStart fail.
    FolderInPlaceOf folder(AppSetupIni_GetMainIniPath());
    ASSERT_TRUE(folder.Made);
    Log.clear();
    // Stop returns the system's error, keeps IsStart true and sends nothing, so the terminal goes
    // on as it was.
    const DWORD off = IrelTerminal_Stop(t);
    EXPECT_NE(off, 0u);
    EXPECT_NE(off, static_cast<DWORD>(ERROR_WRITE_FAULT)) << "the system's own reason is kept";
    EXPECT_TRUE(t->Settings.IsStart) << "the record keeps what is stored";
    EXPECT_TRUE(Log.empty()) << "the terminal goes on lighting: " << Log.size() << " events";

    t->Settings.IsStart = false;
    // Start fails the same way: the record stays off and the handle is neither opened nor reset.
    EXPECT_NE(IrelTerminal_Start(t), 0u);
    EXPECT_FALSE(t->Settings.IsStart);
    EXPECT_TRUE(Log.empty()) << "neither opened nor reset";
}

TEST_F(TerminalList, SaveStoresEveryTerminalInOnePass)
{
    AppSetupIni_CreateFolders();
    const std::string file = AppSetupIni_GetTerminalIniPath();
    // Deleted first, so the first SaveAll creates the file and only the second one is watched.
    SysUtil_DeleteFileForced(file.c_str());
    RecordingTerminal* a = AddTerminal("terminal-list-test-save-a", 1);
    RecordingTerminal* b = AddTerminal("terminal-list-test-save-b", 2);
    ASSERT_EQ(IrelTerminal_SaveAll(), 0u);
    a->Settings.Headers[0].LedCount = 33;
    b->Settings.Headers[3].Reverse = true;
    b->Settings.StripTop = 0;

    // Watches the RIMO product folder, where Terminal.ini is kept.
    FolderWatch watch(AppSetupIni_GetProductFolder("RIMO"));
    ASSERT_TRUE(watch.Ok()) << "the settings folder cannot be watched";
    EXPECT_EQ(IrelTerminal_SaveAll(), 0u);
    watch.Stop();
    // The second save writes one new .ini file and renames it onto Terminal.ini once, for both
    // terminals together.
    EXPECT_EQ(watch.RenamedOnto(L"Terminal.ini"), 1) << "one copy put in place for all terminals";
    EXPECT_EQ(watch.Added(L"ini"), 1);
    EXPECT_EQ(BcIniFile_ReadInteger(file, a->Name, "LedCount1", 0), 33);
    EXPECT_TRUE(BcIniFile_ReadBool(file, b->Name, "LedReverse4", false));
    EXPECT_EQ(BcIniFile_ReadInteger(file, b->Name, "StripTop", 1), 0);
    // The 2 given to AddTerminal for b reads back as the stored Monitor, not the default of 0
    // passed here.
    EXPECT_EQ(BcIniFile_ReadInteger(file, b->Name, "Monitor", 0), 2);
}

// The HID device of a terminal being unplugged: the open for its logo packet
// finds what Terminal.ini holds at that moment, then fails, as on a device
// that is leaving (its write might as well hang until the watch gives up).
class LeavingHid : public clWinHid {
public:
    LeavingHid(const std::vector<std::string>& sections, std::vector<std::string>& seen)
        : Sections(sections)
        , Seen(seen)
    {
        OutputReportLength = TerminalReport_Size;
    }
    // Records the LedCount1 that Terminal.ini holds for each section, in order, at the moment of
    // the open. It then returns null, so the open fails as on a device that is leaving.
    const char* GetOpenPath() override
    {
        const std::string file = AppSetupIni_GetTerminalIniPath();
        std::string found;
        for (const std::string& section : Sections)
            found += std::to_string(BcIniFile_ReadInteger(file, section, "LedCount1", 0)) + " ";
        Seen.push_back(found);
        return nullptr;
    }

private:
    const std::vector<std::string>& Sections;
    std::vector<std::string>& Seen;
};

class LeavingTerminals : public TerminalList {
protected:
    // Declared before the two HIDs, so both lists exist when the HIDs bind their references to
    // them.
    std::vector<std::string> Sections { "terminal-list-test-leaving-a", "terminal-list-test-leaving-b" };
    std::vector<std::string> Seen;
    // Outlive the list's terminals, which TearDown deletes.
    LeavingHid HidA { Sections, Seen }, HidB { Sections, Seen };
};

TEST_F(LeavingTerminals, SaveStoresEveryTerminalBeforeAnyLogoGoesToADevice)
{
    AppSetupIni_CreateFolders();
    // The file is deleted so that any count seen can only come from this SAVE.
    SysUtil_DeleteFileForced(AppSetupIni_GetTerminalIniPath().c_str());
    LeavingHid* hids[] = { &HidA, &HidB };
    const int counts[] = { 33, 44 };
    for (size_t i = 0; i < 2; ++i) {
        auto* t = new clIrelLedStripController(hids[i]);
        t->Name = Sections[i];
        t->Settings.Headers[0].LedCount = counts[i];
        ASSERT_TRUE(IrelTerminal_Insert(t));
    }
    EXPECT_EQ(IrelTerminal_SaveAll(), 0u) << "a logo that cannot go is no failure of SAVE";
    ASSERT_EQ(Seen.size(), 2u) << "each terminal's logo tried once";
    // Both opens saw 33 and 44, so both terminals were stored before the first logo was tried.
    for (const std::string& seen : Seen)
        EXPECT_EQ(seen, "33 44 ") << "what the file held as a logo went out";
}

TEST_F(TerminalList, ResetGivesEveryTerminalTheDefaultsButKeepsIsStart)
{
    AppSetupIni_CreateFolders();
    const std::string file = AppSetupIni_GetTerminalIniPath();
    AddMonitor(0);
    LedStripKernel_NumberMonitors();
    RecordingTerminal* on = AddTerminal("terminal-list-test-reset-on", 1);
    RecordingTerminal* off = AddTerminal("terminal-list-test-reset-off", 0, false);
    on->Settings.Headers[0].LedCount = 40;
    on->Settings.LogoEffect = 0;
    off->Settings.StripTop = 3;
    // Header 2 of the switched-off terminal is cleared, so RESET must bring its map back to all
    // on.
    IrelTerminal_LedMapClearAll(off->Settings.Headers[2]);
    IrelTerminal_SaveAll();
    ASSERT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "SAVE wrote the file";
    // Attached after SAVE so the monitor holds this terminal's strips, which RESET must send dark.
    LedStripKernel_AttachTerminal(on);
    Log.clear();

    IrelTerminal_ResetAll();
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "RESET deletes Terminal.ini";
    for (RecordingTerminal* t : { on, off }) {
        for (const HeaderSettings& h : t->Settings.Headers) {
            EXPECT_EQ(h.LedCount, 15);
            EXPECT_TRUE(IrelTerminal_LedMapIsAllOn(h));
        }
        EXPECT_EQ(t->Settings.StripLeft, 0);
        EXPECT_EQ(t->Settings.StripTop, 1);
        EXPECT_EQ(t->Settings.StripRight, 2);
        EXPECT_EQ(t->Settings.StripBottom, 3);
        EXPECT_EQ(t->Settings.Monitor, 0);
        EXPECT_EQ(t->Settings.LogoEffect, 2);
    }
    // RESET gives both terminals the defaults, but each keeps its own IsStart.
    EXPECT_TRUE(on->Settings.IsStart);
    EXPECT_FALSE(off->Settings.IsStart);
    EXPECT_EQ(LedStripKernel_FirstMonitor()->Terminal, nullptr)
        << "arrangement 0 after RESET: the monitor is free";
    EXPECT_EQ(CountEvents(Log, on->Name + " send"), 4) << "its old strips went dark";
}

TEST_F(TerminalList, ServiceTakesAndReleasesEveryTerminal)
{
    RecordingTerminal* on = HalvesOnTwoMonitors();
    on->Name = "A";
    RecordingTerminal* off = AddTerminal("B", 0, false);
    IrelCom_Linked = true;
    // Once linked, A sends six strips dark and closes; B, switched off, gets nothing, and no
    // strips remain.
    IrelTerminal_ApplyLinked();
    EXPECT_EQ(CountEvents(Log, "A send"), 6);
    EXPECT_GT(FindEvent(Log, "A close"), FindEvent(Log, "A send") + 5) << "dark before the close";
    EXPECT_EQ(FindEvent(Log, "B send"), -1);
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        EXPECT_EQ(m->TopStrip, nullptr) << "no strips while the service has the terminal";

    Log.clear();
    IrelCom_Linked = false;
    IrelTerminal_ApplyLinked();
    // A opens first. B's open comes at index 5, after A's open and the four header resets that
    // follow an open, as in the Start test.
    EXPECT_EQ(Log[0], "A open");
    EXPECT_EQ(FindEvent(Log, "B open"), 5) << "a switched-off terminal is opened too";
    EXPECT_TRUE(off->IsOpen);
    EXPECT_EQ(CountEvents(Log, "B send"), 0) << "but gets no strips";
    EXPECT_NE(LedStripKernel_FirstMonitor()->TopStrip, nullptr);

    Log.clear();
    AppSetupIni_CreateFolders();
    // Renamed so that Start writes IsStart to a section this test deletes at the end.
    off->Name = "terminal-list-test-service";
    IrelTerminal_Start(off);
    EXPECT_EQ(Log[0], off->Name + " open") << "ON keeps the handle and resets the headers again";
    EXPECT_EQ(CountEvents(Log, off->Name + " reset"), 4);
    WritePrivateProfileStringA(off->Name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

TEST_F(TerminalList, OnWhileTheServiceHasTheTerminalOnlyStoresIsStart)
{
    AppSetupIni_CreateFolders();
    AddMonitor(0);
    LedStripKernel_NumberMonitors();
    RecordingTerminal* t = AddTerminal("terminal-list-test-linked-on", 1, false);
    IrelCom_Linked = true;
    // Start while the service holds the terminal stores TRUE and sets the record, but neither
    // opens nor resets.
    IrelTerminal_Start(t);
    EXPECT_TRUE(t->Settings.IsStart);
    EXPECT_EQ(StoredIsStart(t->Name), "TRUE");
    EXPECT_EQ(Log, EventLog {}) << "the handle stays closed, no header is reset";
    EXPECT_FALSE(t->IsOpen);

    IrelCom_Linked = false;
    // The release opens the terminal and builds its strips.
    IrelTerminal_ApplyLinked();
    EXPECT_EQ(Log.front(), t->Name + " open") << "the release opens it";
    EXPECT_NE(LedStripKernel_FirstMonitor()->TopStrip, nullptr) << "and builds its strips";
    WritePrivateProfileStringA(t->Name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

} // namespace
