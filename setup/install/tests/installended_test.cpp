// An install run ended at each of its file steps, as a crash or a power cut
// ends it, and an old file that another program maps while the run replaces
// it: what the next install and the uninstall leave, and which names stand
// meanwhile. The run's file steps go in a process of their own (this
// program, started again), which the test ends at the step it names.
#include "folderswaprace.h"
#include "installfilesutil.h"
#include "installprocessutil.h"
#include "pinnedfileutil.h"
#include "pinnedfolderutil.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char kFolderVariable[] = "RIMO_ENDED_TEST_FOLDER";
constexpr char kStopVariable[] = "RIMO_ENDED_TEST_STOP";
constexpr char kReachedVariable[] = "RIMO_ENDED_TEST_REACHED";
constexpr char kMapVariable[] = "RIMO_ENDED_TEST_MAP";
constexpr char kUnmapVariable[] = "RIMO_ENDED_TEST_UNMAP";
constexpr DWORD kWaitMs = 120000;
constexpr char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";

struct PayloadFile {
    const char* Name;
    WORD Id;
};
// In the order the install sequence writes them.
const PayloadFile kPayload[] = {
    { "Uninstall.exe", kPayloadUninstaller },
    { "IrelRimoCom.dll", kPayloadBridge },
    { "ZEP_IREL_TERMINAL_QSG.pdf", kPayloadGuide },
    { "RIMO.exe", kPayloadProgram },
};
constexpr int kPayloadCount = sizeof(kPayload) / sizeof(kPayload[0]);
// A scratch file for each new file, then a second name for each old one,
// then each new file at its name.
constexpr int kSteps = 3 * kPayloadCount;

std::string StepName(int step)
{
    const char* what[] = { "the scratch file of ", "the second name of the old ", "the placing of " };
    return "ended after " + std::string(what[step / kPayloadCount]) + kPayload[step % kPayloadCount].Name;
}

WORD Id(const std::string& name)
{
    for (const PayloadFile& file : kPayload) {
        if (name == file.Name)
            return file.Id;
    }
    return 0;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string EventName(const char* what)
{
    return std::string("RimoEndedTest") + what + std::to_string(GetCurrentProcessId());
}

std::string PayloadBytes(WORD id)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "BINRES");
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char*>(data), SizeofResource(nullptr, found)) : std::string();
}

std::string ThisProgram()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string Lower(std::string text)
{
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : SnapshotTree(folder))
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> ScratchNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : Names(folder)) {
        if (PinnedFile_IsScratchName(std::wstring(name.begin(), name.end())))
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> PayloadNames()
{
    std::set<std::string> sorted;
    for (const PayloadFile& file : kPayload)
        sorted.insert(file.Name);
    return std::vector<std::string>(sorted.begin(), sorted.end());
}

// The installation the next run must leave: the payload, nothing else.
void ExpectPayloadAlone(const std::string& dir, const std::string& when)
{
    EXPECT_EQ(Names(dir), PayloadNames()) << when;
    for (const PayloadFile& file : kPayload)
        EXPECT_TRUE(FileBytes(dir + "\\" + file.Name) == PayloadBytes(file.Id)) << when << ": " << file.Name;
}

// An earlier version as the real sequence installs it (entry, shortcuts),
// each file then differing from this payload as an older build does; its
// bytes by name.
std::map<std::string, std::string> InstallEarlier(const std::string& dir)
{
    std::map<std::string, std::string> earlier;
    SetupStepResult result = 0;
    EXPECT_TRUE(InstallProcess_RunSilent(&result)) << result;
    for (const PayloadFile& file : kPayload) {
        // Bytes after the end of a program's image leave it runnable.
        std::string bytes = FileBytes(dir + "\\" + file.Name) + "earlier version";
        EXPECT_TRUE(WriteTestFile(dir + "\\" + file.Name, bytes)) << file.Name;
        earlier[file.Name] = bytes;
    }
    return earlier;
}

// The installed uninstaller, silently, and its batch, which removes the
// uninstaller and the folder; its exit code.
int Uninstall(const std::string& dir)
{
    ChildProcess uninstaller(dir + "\\Uninstall.exe", "/silent");
    EXPECT_TRUE(uninstaller.Started()) << dir;
    int code = uninstaller.WaitExit(kWaitMs);
    EXPECT_TRUE(WaitForBatchGone());
    return code;
}

// The file steps of an install run, in the order and with the calls of the
// install sequence, in a process of their own that reports reaching the
// step the test names and is ended there.
TEST(InstallStepsChild, DISABLED_RunsTheFileStepsUntilEnded)
{
    const int stop = std::atoi(Variable(kStopVariable).c_str());
    ScopedHandle reached(OpenEventA(EVENT_MODIFY_STATE, FALSE, Variable(kReachedVariable).c_str()));
    ASSERT_TRUE(reached.IsValid()) << GetLastError();
    int step = 0;
    auto done = [&]() {
        if (step++ != stop)
            return;
        SetEvent(reached.Get());
        // Until the test ends this process.
        Sleep(INFINITE);
    };
    InstallFileSet files;
    ASSERT_EQ(files.Open(Variable(kFolderVariable)), 0u);
    for (const PayloadFile& file : kPayload) {
        ASSERT_EQ(files.Write(file.Name, file.Id), 0u) << file.Name;
        done();
    }
    for (size_t index = 0; index < files.Count(); ++index) {
        ASSERT_EQ(files.SetAside(index), 0u) << kPayload[index].Name;
        done();
    }
    for (size_t index = 0; index < files.Count(); ++index) {
        ASSERT_EQ(files.Place(index), 0u) << kPayload[index].Name;
        done();
    }
}

// Maps a file as an image, as a program of another session maps the bridge,
// until the test asks it to let go.
TEST(InstallMapChild, DISABLED_MapsTheFileUntilAsked)
{
    ScopedHandle mapped(OpenEventA(EVENT_MODIFY_STATE, FALSE, Variable(kReachedVariable).c_str()));
    ScopedHandle unmap(OpenEventA(SYNCHRONIZE, FALSE, Variable(kUnmapVariable).c_str()));
    ASSERT_TRUE(mapped.IsValid() && unmap.IsValid()) << GetLastError();
    HMODULE image = LoadLibraryExA(Variable(kMapVariable).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr) << GetLastError();
    SetEvent(mapped.Get());
    EXPECT_EQ(WaitForSingleObject(unmap.Get(), kWaitMs), WAIT_OBJECT_0);
    FreeLibrary(image);
}

// The system's list of files to delete at the next restart, saved and
// emptied for the test and put back at its end.
class PendingDeletes {
public:
    PendingDeletes()
    {
        Saved = Read(&Had);
        Clear();
    }
    ~PendingDeletes()
    {
        Clear();
        if (Had)
            RegSetKeyValueA(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingValue, REG_MULTI_SZ, Saved.data(),
                static_cast<DWORD>(Saved.size()));
    }
    PendingDeletes(const PendingDeletes&) = delete;
    PendingDeletes& operator=(const PendingDeletes&) = delete;

    // The paths marked for deletion (an empty new name), in lower case.
    std::set<std::string> Marked() const
    {
        bool had = false;
        std::string value = Read(&had);
        std::vector<std::string> texts;
        for (size_t at = 0; at < value.size();) {
            size_t end = value.find('\0', at);
            if (end == std::string::npos)
                end = value.size();
            texts.push_back(value.substr(at, end - at));
            at = end + 1;
        }
        std::set<std::string> marked;
        for (size_t i = 0; i + 1 < texts.size(); i += 2) {
            if (texts[i + 1].empty())
                marked.insert(Lower(texts[i]));
        }
        return marked;
    }

private:
    static std::string Read(bool* had)
    {
        DWORD size = 0;
        *had = RegGetValueA(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingValue, RRF_RT_REG_MULTI_SZ,
                   nullptr, nullptr, &size)
            == ERROR_SUCCESS;
        std::string value(size, '\0');
        if (!*had
            || RegGetValueA(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingValue, RRF_RT_REG_MULTI_SZ,
                   nullptr, &value[0], &size)
                != ERROR_SUCCESS)
            return std::string();
        value.resize(size);
        return value;
    }
    static void Clear() { RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingValue); }

    std::string Saved;
    bool Had = false;
};

class InstallEnded : public testing::Test {
protected:
    void SetUp() override { RemoveProductTraces(); }
    void TearDown() override { RemoveProductTraces(); }

    // Runs the file steps in a process of their own and ends it right after the step.
    void EndAt(int step)
    {
        ScopedHandle reached(CreateEventA(nullptr, TRUE, FALSE, EventName("Reached").c_str()));
        ASSERT_TRUE(reached.IsValid());
        SetEnvironmentVariableA(kFolderVariable, Dir.c_str());
        SetEnvironmentVariableA(kStopVariable, std::to_string(step).c_str());
        SetEnvironmentVariableA(kReachedVariable, EventName("Reached").c_str());
        ChildProcess child(
            ThisProgram(), "--gtest_filter=InstallStepsChild.* --gtest_also_run_disabled_tests");
        ASSERT_TRUE(child.Started()) << "step " << step << ": error " << child.StartError();
        HANDLE waits[] = { reached.Get(), child.Handle() };
        ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kWaitMs), WAIT_OBJECT_0) << "the step was reached";
        ASSERT_TRUE(TerminateProcess(child.Handle(), 99)) << GetLastError();
        ASSERT_EQ(WaitForSingleObject(child.Handle(), kWaitMs), WAIT_OBJECT_0) << "the process has ended";
    }

    const std::string Dir = DefaultProductDir();
};

// Ended at each file step of a first installation and of an upgrade: every
// name of the earlier installation (those the entry and the shortcuts name
// among them) stands meanwhile, old or new and whole; the next install
// leaves the payload alone, and the uninstall after it the folder gone.
TEST_F(InstallEnded, AtEachFileStepNoNameIsMissingAndTheNextRunsLeaveNothingOfIt)
{
    for (bool upgrade : { false, true }) {
        for (int step = 0; step < kSteps; ++step) {
            const std::string when = std::string(upgrade ? "upgrade " : "first install ") + StepName(step);
            std::map<std::string, std::string> earlier;
            if (upgrade)
                earlier = InstallEarlier(Dir);
            EndAt(step);
            if (HasFatalFailure())
                return;
            for (const auto& file : earlier) {
                const std::string left = FileBytes(Dir + "\\" + file.first);
                EXPECT_TRUE(left == file.second || left == PayloadBytes(Id(file.first)))
                    << when << ": " << file.first << " is "
                    << (left.empty() ? "missing" : "neither old nor new");
            }
            SetupStepResult result = 0;
            EXPECT_TRUE(InstallProcess_RunSilent(&result)) << when << ": " << result;
            ExpectPayloadAlone(Dir, when + ", then installed");
            EXPECT_EQ(Uninstall(Dir), 0) << when;
            EXPECT_FALSE(IsFolder(Dir))
                << when << ", installed and uninstalled: " << Names(Dir).size() << " names stay";
            RemoveProductTraces();
        }
    }
}

// The uninstall right after an ended upgrade takes what the run left too:
// its scratch files, and the old files it had moved off their names.
TEST_F(InstallEnded, TheUninstallRightAfterAnEndedUpgradeLeavesNoFolder)
{
    for (int step : { kPayloadCount - 1, kSteps - 1 }) {
        const std::string when = "upgrade " + StepName(step);
        InstallEarlier(Dir);
        EndAt(step);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(ScratchNames(Dir).empty()) << when << ": the run left what the uninstall must take";
        EXPECT_EQ(Uninstall(Dir), 0) << when;
        EXPECT_FALSE(IsFolder(Dir)) << when << ": " << Names(Dir).size() << " names stay";
        RemoveProductTraces();
    }
}

// An old bridge that another program maps can be renamed, not deleted: the
// upgrade puts the new one in place, marks the old one for deletion at the
// next restart, and once the mapping ended the next install or the
// uninstall deletes it.
TEST_F(InstallEnded, AMappedOldFileGoesAtTheRestartOrWithTheNextRun)
{
    for (bool uninstallNext : { false, true }) {
        const std::string when = uninstallNext ? "then uninstalled" : "then installed again";
        PendingDeletes pending;
        const std::string bridge = Dir + "\\IrelRimoCom.dll";
        std::map<std::string, std::string> earlier = InstallEarlier(Dir);
        ScopedHandle mapped(CreateEventA(nullptr, TRUE, FALSE, EventName("Mapped").c_str()));
        ScopedHandle unmap(CreateEventA(nullptr, TRUE, FALSE, EventName("Unmap").c_str()));
        SetEnvironmentVariableA(kReachedVariable, EventName("Mapped").c_str());
        SetEnvironmentVariableA(kUnmapVariable, EventName("Unmap").c_str());
        SetEnvironmentVariableA(kMapVariable, bridge.c_str());
        ChildProcess mapper(
            ThisProgram(), "--gtest_filter=InstallMapChild.* --gtest_also_run_disabled_tests");
        HANDLE waits[] = { mapped.Get(), mapper.Handle() };
        ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kWaitMs), WAIT_OBJECT_0) << "the bridge is mapped";

        SetupStepResult result = 0;
        EXPECT_TRUE(InstallProcess_RunSilent(&result)) << result;
        EXPECT_TRUE(FileBytes(bridge) == PayloadBytes(kPayloadBridge)) << "the new bridge stands at its name";
        const std::vector<std::string> left = ScratchNames(Dir);
        EXPECT_FALSE(left.empty()) << "the mapped old bridge cannot go yet";
        const std::set<std::string> marked = pending.Marked();
        for (const std::string& name : left) {
            EXPECT_TRUE(FileBytes(Dir + "\\" + name) == earlier["IrelRimoCom.dll"]) << name;
            EXPECT_EQ(marked.count(Lower("\\??\\" + Dir + "\\" + name)), 1u)
                << name << " is marked for deletion at the restart (" << marked.size() << " marked)";
        }

        SetEvent(unmap.Get());
        EXPECT_EQ(mapper.WaitExit(kWaitMs), 0) << "the mapping ended";
        if (uninstallNext) {
            EXPECT_EQ(Uninstall(Dir), 0);
            EXPECT_FALSE(IsFolder(Dir)) << when << ": " << Names(Dir).size() << " names stay";
        } else {
            EXPECT_TRUE(InstallProcess_RunSilent(&result)) << result;
            ExpectPayloadAlone(Dir, when);
        }
        RemoveProductTraces();
    }
}

} // namespace
