// The wizard of Uninstall.exe, run as its own process and driven by real
// mouse input; what each page shows is read from the screen.
#include "appuninstallutil.h"
#include "screenpixels.h"
#include "settingslink.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "testfolder.h"
#include "testlink.h"
#include "uitestutil.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr DWORD kPageWaitMs = 60000;
constexpr DWORD kExitWaitMs = 60000;
constexpr int kFormWidth = 500;
constexpr int kFormHeight = 400;
// Where the wizard's parts are, in its client area.
constexpr int kButtonTop = 368;
constexpr int kButtonHeight = 24;
constexpr int kButtonWidth = 100;
constexpr int kButtonLefts[] = { 16, 280, 284, 390 };
constexpr int kBadgeRow = 103;
constexpr int kBadgeMinWidth = 15;
constexpr POINT kProgressFrame = { 24, 245 };
constexpr TColor kCurrentBadge = 0x230DC3;

struct WindowOfProcess {
    DWORD Process;
    bool WantForm;
    HWND Found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<WindowOfProcess*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT client {};
    // The application window is shown too, with an empty client area.
    if (process != search->Process || !IsWindowVisible(window) || !GetClientRect(window, &client)
        || client.right <= 0 || client.bottom <= 0)
        return TRUE;
    bool form = client.right == kFormWidth && client.bottom == kFormHeight;
    if (form != search->WantForm)
        return TRUE;
    search->Found = window;
    return FALSE;
}

// A shown window of the open uninstaller: its wizard form, or another one
// (its message box); null when there is none.
HWND UninstallerWindow(bool form)
{
    HWND application = FindWindowA("TApplication", kUninstallTitle);
    if (!application)
        return nullptr;
    WindowOfProcess search = { 0, form, nullptr };
    GetWindowThreadProcessId(application, &search.Process);
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND WizardForm()
{
    return UninstallerWindow(true);
}

bool IsBlack(TColor color)
{
    return color == clBlack;
}

// A button's left border runs down its whole height; a caption never reaches its top and bottom rows.
bool ButtonShownAt(HWND form, int left)
{
    return IsBlack(ClientPixel(form, left, kButtonTop + 2))
        && IsBlack(ClientPixel(form, left, kButtonTop + kButtonHeight - 3));
}

// The number of the badge in the current colour, counting the badges left to
// right: runs of badge fill at least kBadgeMinWidth wide (the separators'
// pictures and the frame line are narrower).
int CurrentStep(HWND form)
{
    int badges = 0;
    int run = 0;
    bool current = false;
    for (int x = 0; x < kFormWidth / 2; ++x) {
        TColor color = ClientPixel(form, x, kBadgeRow);
        if (IsBlack(color) || color == kCurrentBadge) {
            ++run;
            current = current || color == kCurrentBadge;
            continue;
        }
        if (run >= kBadgeMinWidth) {
            ++badges;
            if (current)
                return badges;
        }
        run = 0;
        current = false;
    }
    return 0;
}

// "step N:" with the lefts of the shown dialog buttons, and "bar" while the progress bar shows.
std::string Look(HWND form)
{
    std::string look = "step " + std::to_string(CurrentStep(form)) + ":";
    for (int left : kButtonLefts) {
        if (ButtonShownAt(form, left))
            look += " " + std::to_string(left);
    }
    if (IsBlack(ClientPixel(form, kProgressFrame.x, kProgressFrame.y)))
        look += " bar";
    return look;
}

const char kStartLook[] = "step 1: 280 390";
const char kProgressLook[] = "step 2: 390 bar";
const char kDoneLook[] = "step 3: 390";
const char kRestartLook[] = "step 3: 16 284";

// Waits until the open wizard shows the look; the last look seen otherwise.
std::string WaitForLook(const std::string& expected)
{
    std::string look = "no wizard";
    PumpUntil(
        [&] {
            HWND form = WizardForm();
            look = form ? Look(form) : "no wizard";
            return look == expected;
        },
        kPageWaitMs);
    return look;
}

void ClickButton(int left)
{
    HWND form = WizardForm();
    ASSERT_NE(form, nullptr);
    ClickClient(form, left + kButtonWidth / 2, kButtonTop + kButtonHeight / 2);
}

void PressAltF4(HWND form)
{
    SetForegroundWindow(form);
    PumpUntil([&] { return GetForegroundWindow() == form; }, 5000);
    INPUT alt[4] = {};
    for (INPUT& key : alt)
        key.type = INPUT_KEYBOARD;
    alt[0].ki.wVk = alt[3].ki.wVk = VK_MENU;
    alt[1].ki.wVk = alt[2].ki.wVk = VK_F4;
    alt[2].ki.dwFlags = alt[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, alt, sizeof(INPUT));
}

// The final page's note: any text-dark pixel where it is written.
bool NoteShown(HWND form)
{
    constexpr int kNoteLeft = 64, kNoteTop = 221, kNoteWidth = 372, kNoteHeight = 18;
    for (uint32_t pixel :
        ScreenPixels(ClientToScreenPoint(form, kNoteLeft, kNoteTop), kNoteWidth, kNoteHeight)) {
        if (((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80)
            return true;
    }
    return false;
}

bool StillRuns(ChildProcess& program)
{
    return program.WaitExit(0) == -1;
}

class UninstallWizard : public testing::Test {
protected:
    void TearDown() override { RemoveProductTraces(); }
};

TEST_F(UninstallWizard, OneWizardAtATimeAndCloseWaitsForIt)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    ChildProcess wizard("Uninstall.exe", "/close");
    EXPECT_EQ(WaitForLook(kStartLook), kStartLook) << "\"/close\" in small letters opens the wizard";
    HWND form = WizardForm();
    ASSERT_NE(form, nullptr);

    TForm* other = SharedShownForm();
    SetForegroundWindow(other->GetHandle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other->GetHandle(); }, 5000));
    ChildProcess second("Uninstall.exe", "");
    EXPECT_EQ(second.WaitExit(kExitWaitMs), 0);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form; }, 10000))
        << "the open wizard came to the front";
    ChildProcess silent("Uninstall.exe", "/silent");
    EXPECT_EQ(silent.WaitExit(kExitWaitMs), kExitOtherUninstallerOpen);
    EXPECT_TRUE(FileExists(product.ProgramFile)) << "the silent copy removed nothing";
    EXPECT_TRUE(StillRuns(wizard));

    ChildProcess closer("Uninstall.exe", "/Close");
    ASSERT_TRUE(closer.Started());
    Pump(1500);
    EXPECT_TRUE(StillRuns(closer)) << "\"/Close\" returned while the wizard is open";
    ClickButton(390); // No
    EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0);
    EXPECT_EQ(closer.WaitExit(kExitWaitMs), 0);
    EXPECT_TRUE(FileExists(product.ProgramFile)) << "No removes nothing";
}

// A tray application that refuses to close keeps the removal in its first
// step long enough to try closing the wizard and to press Cancel.
TEST_F(UninstallWizard, CancelReturnsToStartYesRunsAgainAndDoneDeletesTheUninstaller)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse /title \"RIMO \"");
    HWND appWindow = WaitForAppWindow("RIMO ");
    ASSERT_NE(appWindow, nullptr);

    ChildProcess wizard(product.Uninstaller, "");
    ASSERT_EQ(WaitForLook(kStartLook), kStartLook);
    ClickButton(280); // Yes
    ASSERT_EQ(WaitForLook(kProgressLook), kProgressLook);

    HWND form = WizardForm();
    ASSERT_NE(form, nullptr);
    PostMessageW(form, WM_CLOSE, 0, 0);
    PostMessageW(FindWindowA("TApplication", kUninstallTitle), WM_CLOSE, 0, 0);
    PressAltF4(form);
    Pump(1000);
    EXPECT_TRUE(StillRuns(wizard)) << "the wizard closed under the running removal";
    EXPECT_EQ(WaitForLook(kProgressLook), kProgressLook);

    ClickButton(390); // Cancel
    EXPECT_EQ(WaitForLook(kStartLook), kStartLook) << "Cancel goes back to the start page";
    EXPECT_TRUE(FileExists(product.ProgramFile)) << "the cancelled run stopped before the files";

    PostMessageW(appWindow, WM_APP, 0, 0);
    EXPECT_GE(app.WaitExit(kExitWaitMs), 0);
    ClickButton(280); // Yes again
    EXPECT_EQ(WaitForLook(kDoneLook), kDoneLook) << "without a restart only Done shows";
    EXPECT_FALSE(FileExists(product.ProgramFile)) << "the second run removed the program";

    ClickButton(390); // Done
    EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0);
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_FALSE(IsFolder(product.Dir));
}

// An administrator moved ProgramData elsewhere, to a name that may hold
// blanks and what cmd acts on, and left a link at its old path: the batch
// folder is made and checked where ProgramData really is, so Done removes
// the uninstaller and its folder, and says nothing.
TEST_F(UninstallWizard, WithProgramDataMovedThroughALinkDoneRemovesEverything)
{
    // {CommonAppData}\RIMO-Uninstall names the common data folder's place.
    const std::string common = OldBatchFolder().substr(0, OldBatchFolder().rfind('\\'));
    for (const std::string& place : MovedProgramDataPlaces()) {
        RelocatedFolder moved(common, place);
        if (!moved.Made())
            GTEST_SKIP() << "ProgramData could not be moved to " << place << " and linked (" << moved.Error
                         << ")";
        InstalledProduct product;
        ASSERT_TRUE(product.Made) << place;
        ChildProcess wizard(product.Uninstaller, "");
        ASSERT_EQ(WaitForLook(kStartLook), kStartLook) << place;
        ClickButton(280); // Yes
        ASSERT_EQ(WaitForLook(kDoneLook), kDoneLook) << place;
        ClickButton(390); // Done
        EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0)
            << place << ": the wizard did not end after Done (a message?)";
        EXPECT_TRUE(WaitForBatchGone()) << place;
        EXPECT_FALSE(FileExists(product.Uninstaller)) << place;
        EXPECT_FALSE(IsFolder(product.Dir)) << place;
        EXPECT_FALSE(IsFolder(product.SettingsFolder)) << place;
    }
}

// The uninstall entry is gone once the final page shows: however it is
// closed, the batch must take the uninstaller and its folder away.
TEST_F(UninstallWizard, TheFinalPageClosedByAltF4OrWmCloseRunsTheBatch)
{
    for (bool altF4 : { true, false }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        ChildProcess wizard(product.Uninstaller, "");
        ASSERT_EQ(WaitForLook(kStartLook), kStartLook);
        ClickButton(280); // Yes
        ASSERT_EQ(WaitForLook(kDoneLook), kDoneLook);
        if (altF4)
            PressAltF4(WizardForm());
        else
            PostMessageW(FindWindowA("TApplication", kUninstallTitle), WM_CLOSE, 0, 0);
        EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0) << altF4;
        EXPECT_TRUE(WaitForBatchGone()) << altF4;
        EXPECT_FALSE(FileExists(product.Uninstaller)) << altF4;
        EXPECT_FALSE(IsFolder(product.Dir)) << altF4;
    }
}

// A folder name the OEM code page cmd reads the batch in cannot hold (the euro
// sign of code page 1252 has no place in 437): no batch can be written.
TEST_F(UninstallWizard, ABatchThatCannotBeWrittenIsReported)
{
    if (GetACP() != 1252 || GetOEMCP() != 437)
        GTEST_SKIP() << "the folder's name is one of code page 1252 that 437 lacks; here " << GetACP() << "/"
                     << GetOEMCP();
    InstalledProduct product(SysUtil_GetProgramFilesFolder() + "\\RIMO \x80");
    ASSERT_TRUE(product.Made);
    ChildProcess wizard(product.Uninstaller, "");
    ASSERT_EQ(WaitForLook(kStartLook), kStartLook);
    ClickButton(280); // Yes
    ASSERT_EQ(WaitForLook(kDoneLook), kDoneLook);
    ClickButton(390); // Done
    HWND box = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (box = UninstallerWindow(false)) != nullptr; }, kPageWaitMs))
        << "no message box for the refused batch";
    if (box)
        PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0);
    EXPECT_TRUE(BatchFolders().empty());
    EXPECT_TRUE(FileExists(product.Uninstaller)) << "without a batch the uninstaller stays";
}

TEST_F(UninstallWizard, AFailedStepShowsItsErrorAndReturnsToStart)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    std::string why;
    auto holder = HoldFileOpen(product.ProgramFile, &why);
    ASSERT_NE(holder, nullptr) << why;
    ChildProcess wizard(product.Uninstaller, "");
    ASSERT_EQ(WaitForLook(kStartLook), kStartLook);
    ClickButton(280); // Yes
    HWND box = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (box = UninstallerWindow(false)) != nullptr; }, kPageWaitMs))
        << "no message box for the file in use";
    PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForLook(kStartLook), kStartLook) << "after the error the start page shows again";
    EXPECT_TRUE(FileExists(product.ProgramFile));
    holder.reset();
    ClickButton(280); // Yes again, with the file free
    EXPECT_EQ(WaitForLook(kDoneLook), kDoneLook);
    EXPECT_FALSE(FileExists(product.ProgramFile));
    ClickButton(390); // Done
    EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0);
    EXPECT_TRUE(WaitForBatchGone()) << "the next test's product must not meet this batch";
}

// Links any user may leave in the settings folder: the removal refuses them,
// completes, says so on the final page and its batch still takes the
// uninstaller away. Windows removes a symbolic link as a link, with nothing
// to say; Wine 8 follows every link, so there it is refused.
TEST_F(UninstallWizard, ALinkInTheSettingsFolderIsSaidOnTheFinalPageAndEverythingGoes)
{
    for (bool hard : { true, false }) {
        const char* what = hard ? "hard link" : "symbolic link";
        ProductWithSettingsLink linked(hard);
        ASSERT_TRUE(linked.Linked() || !hard) << "hard link: " << linked.Error();
        if (!linked.Linked())
            GTEST_SKIP() << "no link can be made here (" << linked.Error() << ")";
        ChildProcess wizard(linked.Product.Uninstaller, "");
        ASSERT_EQ(WaitForLook(kStartLook), kStartLook) << what;
        ClickButton(280); // Yes
        EXPECT_EQ(WaitForLook(kDoneLook), kDoneLook) << what << ": the run completes";
        EXPECT_EQ(UninstallerWindow(false), nullptr) << what << ": no message box";
        HWND form = WizardForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(NoteShown(form), linked.LinkKept()) << what << ": the final page says what it refused";
        EXPECT_TRUE(linked.LinkKept() || !hard) << "a hard link is always refused";
        ClickButton(390); // Done
        EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0) << what;
        linked.ExpectAllRemovedButTheirFile(what);
    }
}

TEST_F(UninstallWizard, ADriverThatStaysOffersBothRebootsAndLaterRegistersTheBatch)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    WriteDwordValue(
        HKEY_LOCAL_MACHINE, std::string(kMakerKey) + "\\VUVERIZO\\Used", KEY_WOW64_32KEY, "RIMO", 1);
    StandinService driver("pending", "VUVERIZO");
    ASSERT_SERVICE_RUNS(driver);

    ChildProcess wizard(product.Uninstaller, "");
    ASSERT_EQ(WaitForLook(kStartLook), kStartLook);
    ClickButton(280); // Yes
    EXPECT_EQ(WaitForLook(kRestartLook), kRestartLook) << "Reboot Later at 16 and Reboot Now at 284";
    ClickButton(16); // Reboot Later
    EXPECT_EQ(wizard.WaitExit(kExitWaitMs), 0);
    std::string batch = BatchPath();
    EXPECT_EQ(RunOnceValueData(), "\"" + batch + "\"");
    EXPECT_TRUE(FileExists(batch));
    EXPECT_TRUE(FileExists(product.Uninstaller)) << "the batch runs at the next start only";
}

} // namespace
