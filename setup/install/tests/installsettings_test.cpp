/*
 * Tests that the install's settings step rewrites RIMO.ini without making any file in the
 * process's temporary folder, and that it deletes a scratch file a run left behind.
 * TemporaryFolderMoved points TMP and TEMP at a test folder, and TemporaryFolder reads back the
 * path the system now reports. FolderWatch then records every name created under that folder while
 * the step runs. The fixture loads the language tables once per suite and makes the first table
 * current for each test. It keeps that table's code as the expected Lang value and restores the
 * previous table in TearDown.
 */
#include "appsetupiniutil.h"
#include "installprocessutil.h"
#include "msglangcreateutil.h"
#include "msgobject.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "testfolder.h"
#include "uninstallfixture.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each wait for a batch of notices in Stop gives up after this long, and Stop then returns false.
constexpr DWORD kNoticeWaitMs = 20000;
constexpr char kMarker[] = "watch-ends.mark";

std::string Narrow(const wchar_t* text, size_t length)
{
    std::string narrow;
    for (size_t i = 0; i < length; ++i)
        narrow += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return narrow;
}

// Every name made in a folder or below it (also those deleted again) while
// the watch runs. Stop makes a marker file and reads the notices up to it, so
// nothing made before is missed and no wait decides the result.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : Folder(folder)
        , Handle(CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr))
        , Event(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        // Started is true only if the handle, the event and the first read request all succeeded,
        // so callers check it before calling Stop.
        Started = Handle.IsValid() && Event.Get() && Ask();
    }
    ~FolderWatch()
    {
        // The pending read writes into the Buffer and Overlapped members. It is cancelled and then
        // waited for (TRUE) so that it has finished before they are destroyed.
        if (Started) {
            CancelIo(Handle.Get());
            DWORD done = 0;
            GetOverlappedResult(Handle.Get(), &Overlapped, &done, TRUE);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The names made, without the marker; false when the marker's own notice never came.
    bool Stop(std::vector<std::string>* made)
    {
        // The marker is created after everything being watched, so once its notice arrives, every
        // earlier notice has been read too.
        if (!Started || !WriteTestFile(Folder + "\\" + kMarker, "x"))
            return false;
        for (;;) {
            if (WaitForSingleObject(Event.Get(), kNoticeWaitMs) != WAIT_OBJECT_0)
                return false;
            DWORD size = 0;
            // The event has already signalled, so there is no need to wait here (FALSE).
            Started = GetOverlappedResult(Handle.Get(), &Overlapped, &size, FALSE) != FALSE;
            if (!Started)
                return false;
            bool seenMarker = false;
            // Entries are chained by NextEntryOffset, and an offset of zero marks the last one.
            for (size_t at = 0; size > 0;) {
                const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(Buffer + at);
                std::string name = Narrow(notice->FileName, notice->FileNameLength / sizeof(wchar_t));
                // Names renamed into the folder count as made, so a file written elsewhere and
                // moved in is caught. Removals and old names of renames are ignored.
                bool added
                    = notice->Action == FILE_ACTION_ADDED || notice->Action == FILE_ACTION_RENAMED_NEW_NAME;
                if (added && name == kMarker)
                    seenMarker = true;
                else if (added)
                    made->push_back(name);
                if (!notice->NextEntryOffset)
                    break;
                at += notice->NextEntryOffset;
            }
            if (seenMarker)
                return true;
            // Each batch needs a fresh read request. Without it, the marker's notice would never
            // be delivered.
            Started = Ask();
            if (!Started)
                return false;
        }
    }

    bool Started = false;

private:
    bool Ask()
    {
        // The event is manual-reset, so it is cleared first; otherwise the signal from the
        // previous batch would end the next wait at once.
        ResetEvent(Event.Get());
        Overlapped = OVERLAPPED {};
        Overlapped.hEvent = Event.Get();
        // TRUE watches the whole subtree. Only file and folder name changes are reported, not
        // writes to files that already exist.
        return ReadDirectoryChangesW(Handle.Get(), Buffer, sizeof(Buffer), TRUE,
                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, &Overlapped, nullptr)
            != FALSE;
    }

    std::string Folder;
    ScopedHandle Handle;
    ScopedHandle Event;
    OVERLAPPED Overlapped {};
    // FILE_NOTIFY_INFORMATION entries start on DWORD boundaries, so the buffer is aligned to
    // match.
    alignas(DWORD) BYTE Buffer[32768];
};

// The process's temporary folder (TMP and TEMP) moved to another folder for
// the object's life.
class TemporaryFolderMoved {
public:
    explicit TemporaryFolderMoved(const std::string& folder)
    {
        for (const char* name : { "TMP", "TEMP" }) {
            char value[MAX_PATH] = {};
            DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
            // A length of MAX_PATH or more means the value did not fit, and it is saved as empty.
            // A length of zero marks the variable as unset, and the destructor then deletes it by
            // passing nullptr.
            Saved.push_back({ name, std::string(value, length < MAX_PATH ? length : 0), length != 0 });
            SetEnvironmentVariableA(name, folder.c_str());
        }
    }
    ~TemporaryFolderMoved()
    {
        for (const Variable& v : Saved)
            SetEnvironmentVariableA(v.Name, v.Existed ? v.Value.c_str() : nullptr);
    }
    TemporaryFolderMoved(const TemporaryFolderMoved&) = delete;
    TemporaryFolderMoved& operator=(const TemporaryFolderMoved&) = delete;

private:
    struct Variable {
        const char* Name;
        std::string Value;
        bool Existed;
    };
    std::vector<Variable> Saved;
};

// GetTempPathA ends the path with a backslash, which is stripped so the result can be compared
// with a folder path: "C:\T\" gives "C:\T". A length of zero or one that does not fit gives an
// empty string.
std::string TemporaryFolder()
{
    char path[MAX_PATH] = {};
    DWORD length = GetTempPathA(MAX_PATH, path);
    std::string folder(path, length < MAX_PATH ? length : 0);
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

class InstallSettings : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tables are loaded only when none are loaded yet.
        if (!WinMsgList_Tables() || !WinMsgList_Tables()->First())
            MsgLangCreate_LoadTables();
    }
    void SetUp() override
    {
        ASSERT_TRUE(WinMsgList_Tables() && WinMsgList_Tables()->First()) << "no language table";
        Saved = WinMsgList_Current();
        WinMsgList_SetCurrent(static_cast<clMsgObject*>(WinMsgList_Tables()->First()));
        ASSERT_NE(WinMsgList_GetCurrentCode(), nullptr);
        Code = WinMsgList_GetCurrentCode()->Letters;
    }
    void TearDown() override { WinMsgList_SetCurrent(Saved); }

    ProductTracesRemoved Traces;
    clMsgObject* Saved = nullptr;
    std::string Code;
};

// An elevated administrator's temporary folder is the user's own: the
// settings step makes nothing there, neither a copy of the file nor a
// scratch file of an edit, not even for a moment.
TEST_F(InstallSettings, TheSettingsStepMakesNoTemporaryFile)
{
    const std::string settings = AppSetupIni_GetProductFolder(kInstallProductName);
    ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
    const std::string ini = settings + "\\RIMO.ini";
    // Lang=XXX forces the step to change the value to Code, and the Brightness line checks that
    // other keys survive the write.
    ASSERT_TRUE(WriteTestFile(ini, "[General]\r\nLang=XXX\r\nBrightness=80\r\n"));
    TestFolder temporary;
    TemporaryFolderMoved moved(temporary.Path());
    // This confirms that the moved variables are what the system reports as the temporary folder.
    ASSERT_EQ(TemporaryFolder(), temporary.Path()) << "the watched folder is the process's temporary folder";
    std::vector<std::string> made;
    {
        FolderWatch watch(temporary.Path());
        ASSERT_TRUE(watch.Started) << "no watch on the temporary folder (" << GetLastError() << ")";
        EXPECT_EQ(InstallProcess_WriteSettings(), 0u);
        ASSERT_TRUE(watch.Stop(&made)) << "the watch saw not even its own marker";
    }
    EXPECT_EQ(made, std::vector<std::string>()) << "made in the temporary folder";
    EXPECT_EQ(ReadTestFile(ini), "[General]\r\nLang=" + Code + "\r\nBrightness=80\r\n");
}

// A crash of an earlier run between its write and its rename left a scratch
// file beside RIMO.ini: the next run's settings step deletes it.
TEST_F(InstallSettings, AScratchFileAnEarlierRunLeftGoesAtTheNextRun)
{
    const std::string settings = AppSetupIni_GetProductFolder(kInstallProductName);
    ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
    // The test expects a name of the form ~setup- followed by 32 hex digits to be deleted, while
    // notOurs, which shares only the prefix, must stay.
    const std::string left = settings + "\\~setup-00112233445566778899aabbccddeeff.tmp";
    const std::string notOurs = settings + "\\~setup-notes.tmp";
    ASSERT_TRUE(WriteTestFile(left, "[General]\r\nLang=XXX\r\n"));
    ASSERT_TRUE(WriteTestFile(notOurs, "x"));
    EXPECT_EQ(InstallProcess_WriteSettings(), 0u);
    EXPECT_FALSE(FileExists(left));
    EXPECT_TRUE(FileExists(notOurs)) << "another name stays";
    EXPECT_EQ(AppSetupIni_ReadLang(), Code);
    DeleteFileA(notOurs.c_str());
}

} // namespace
