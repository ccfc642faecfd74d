#include "folderswaprace.h"
#include "pinnedfileutil.h"
#include "pinnedfolderutil.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "testlink.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr char kFolderVariable[] = "RIMO_REWRITE_TEST_FOLDER";
constexpr char kStepVariable[] = "RIMO_REWRITE_TEST_STEP";
constexpr char kStoppedEvent[] = "RimoRewriteTestStopped";
constexpr int kMostSteps = 64;
constexpr DWORD kChildWaitMs = 120000;

// A settings file large enough that a torn one shows: the old text is longer
// than the new, so the old tail would follow the new text.
std::string Text(char fill, size_t size)
{
    std::string text = "[General]\r\nLang=";
    text += fill;
    text += "\r\n[Terminal]\r\nMap=";
    text.append(size, fill);
    return text + "\r\n";
}

const std::string kOld = Text('o', 3 << 20);
const std::string kNew = Text('n', 1 << 20);

std::vector<std::string> ScratchFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : SnapshotTree(folder)) {
        if (PinnedFile_IsScratchName(std::wstring(entry.first.begin(), entry.first.end())))
            names.push_back(entry.first);
    }
    return names;
}

// Holds RIMO.ini open as a viewer, a backup or an indexing program does:
// reading and writing shared, deleting not.
std::unique_ptr<ScopedHandle> HoldWithoutDeleteSharing(const std::string& path)
{
    return std::make_unique<ScopedHandle>(CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Stops the process before the call of its own code that is numbered
// kStepVariable among the calls that can make, change, rename or delete a
// file, so that the test ends it between two steps of the rewrite, whatever
// steps the rewrite takes. Through the program's import table: the product
// code runs as it ships.
namespace stepstop {

int stopAt = -1;
int steps = 0;
bool counting = false;

void Step()
{
    if (!counting || steps++ != stopAt)
        return;
    ScopedHandle stopped(OpenEventA(EVENT_MODIFY_STATE, FALSE, kStoppedEvent));
    SetEvent(stopped.Get());
    // The test ends the process here.
    for (;;)
        Sleep(INFINITE);
}

template <int Id, typename F> struct Hook;
template <int Id, typename R, typename... A> struct Hook<Id, R(WINAPI*)(A...)> {
    static inline R(WINAPI* Real)(A...) = nullptr;
    static R WINAPI Call(A... a)
    {
        Step();
        return Real(a...);
    }
};

struct Slot {
    const char* Name;
    void** Real;
    void* Call;
};

template <int Id, typename F> Slot SlotOf(const char* name, F)
{
    using H = Hook<Id, F>;
    return { name, reinterpret_cast<void**>(&H::Real), reinterpret_cast<void*>(&H::Call) };
}

const Slot kSlots[] = {
    SlotOf<0>("NtCreateFile", &NtCreateFile),
    SlotOf<1>("NtSetInformationFile", &NtSetInformationFile),
    SlotOf<2>("CreateFileA", &CreateFileA),
    SlotOf<3>("CreateFileW", &CreateFileW),
    SlotOf<4>("WriteFile", &WriteFile),
    SlotOf<5>("SetEndOfFile", &SetEndOfFile),
    SlotOf<6>("SetFileInformationByHandle", &SetFileInformationByHandle),
    SlotOf<7>("FlushFileBuffers", &FlushFileBuffers),
    SlotOf<8>("MoveFileExW", &MoveFileExW),
    SlotOf<9>("DeleteFileW", &DeleteFileW),
};

bool Patch(void** entry, void* call)
{
    DWORD old = 0;
    if (!VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &old))
        return false;
    *entry = call;
    VirtualProtect(entry, sizeof(*entry), old, &old);
    return true;
}

// Every slot of the program's import table that names one of the calls; how many.
int Install()
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int hooked = 0;
    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name && dll->OriginalFirstThunk; ++dll) {
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const char* name = reinterpret_cast<const char*>(
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
            for (const Slot& slot : kSlots) {
                if (std::strcmp(name, slot.Name) != 0)
                    continue;
                void** entry = reinterpret_cast<void**>(&entries->u1.Function);
                *slot.Real = *entry;
                hooked += Patch(entry, slot.Call);
            }
        }
    }
    return hooked;
}

} // namespace stepstop

// The real rewrite of the old text by the new in a process of its own,
// stopped before the step the test names: a crash at that point of it.
TEST(PinnedRewriteChild, DISABLED_RewritesUntilStopped)
{
    const char* folder = std::getenv(kFolderVariable);
    const char* step = std::getenv(kStepVariable);
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(step, nullptr);
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(folder, {}, false), 0u);
    ASSERT_GE(stepstop::Install(), 3) << "the file calls the rewrite makes are in the import table";
    stepstop::stopAt = std::atoi(step);
    ScopedHandle written;
    stepstop::counting = true;
    PinnedFile_WriteAll(chain, "RIMO.ini", kNew, 0, &written);
    stepstop::counting = false;
}

class PinnedRewrite : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteTestFile(Folder.Path("RIMO.ini"), kOld)); }
    DWORD Rewrite(const std::string& content, DWORD attributes = 0)
    {
        PinnedFolderChain chain;
        if (DWORD error = chain.Open(Folder.Path(), {}, false))
            return error;
        ScopedHandle written;
        return PinnedFile_WriteAll(chain, "RIMO.ini", content, attributes, &written);
    }

    TestFolder Folder;
};

TEST_F(PinnedRewrite, TheNewTextReplacesTheFileWholeAndNoScratchFileStays)
{
    const std::string cases[] = { kNew, Text('l', 4 << 20), std::string(), "x" };
    for (const std::string& content : cases) {
        EXPECT_EQ(Rewrite(content), 0u) << content.size();
        EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), content) << content.size();
        EXPECT_EQ(SnapshotTree(Folder.Path()).size(), 1u) << "RIMO.ini alone";
    }
    ASSERT_TRUE(DeleteFileA(Folder.Path("RIMO.ini").c_str()));
    EXPECT_EQ(Rewrite(kNew), 0u) << "a missing file is made";
    EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), kNew);
}

TEST_F(PinnedRewrite, TheAttributesThatMatterAreKept)
{
    EXPECT_EQ(Rewrite(kNew, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
    DWORD attributes = GetFileAttributesA(Folder.Path("RIMO.ini").c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY)
        << "the setup programs and the tray application write it";
}

// A viewer, a backup or an indexing program may hold the file without
// delete sharing: the rename over it is refused, and the file is not written
// in place, where a crash would tear it; the refusal is the result.
TEST_F(PinnedRewrite, AFileHeldWithoutDeleteSharingKeepsItsOldTextAndTheRefusalIsTheResult)
{
    auto reader = HoldWithoutDeleteSharing(Folder.Path("RIMO.ini"));
    ASSERT_TRUE(reader->IsValid()) << GetLastError();
    const DWORD error = Rewrite(kNew);
    EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) << error;
    EXPECT_TRUE(ReadTestFile(Folder.Path("RIMO.ini")) == kOld) << "the old text, whole";
    EXPECT_EQ(ScratchFiles(Folder.Path()), std::vector<std::string>());
    reader.reset();
    EXPECT_EQ(Rewrite(kNew), 0u) << "once the holder let go";
    EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), kNew);
}

// A link at the name is replaced as the link; its target is never made or written.
TEST_F(PinnedRewrite, ALinkToNowhereAtTheNameIsReplacedNotWrittenThrough)
{
    TestFolder outside;
    ASSERT_TRUE(DeleteFileA(Folder.Path("RIMO.ini").c_str()));
    TestLink link(outside.Path("made-through-link.ini"), Folder.Path("RIMO.ini"));
    if (!link.Made())
        GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
    EXPECT_EQ(Rewrite(kNew), 0u);
    EXPECT_FALSE(FileExists(outside.Path("made-through-link.ini")));
    EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), kNew);
}

// A process ended between any two steps of its rewrite, or after the last,
// leaves RIMO.ini old or new, whole, never new bytes before old ones, held
// open by another program or not (then old); the scratch file a crash left
// goes with the next sweep, and the next rewrite works.
TEST_F(PinnedRewrite, AProcessEndedDuringTheRewriteNeverLeavesTheFileTorn)
{
    char program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, program, MAX_PATH), 0u);
    ASSERT_TRUE(SetEnvironmentVariableA(kFolderVariable, Folder.Path().c_str()));
    for (bool held : { false, true }) {
        int step = 0;
        for (bool finished = false; !finished; ++step) {
            ASSERT_LT(step, kMostSteps) << "the rewrite ends";
            SCOPED_TRACE(std::string(held ? "held, " : "") + "stopped before step " + std::to_string(step));
            std::unique_ptr<ScopedHandle> holder;
            if (held) {
                holder = HoldWithoutDeleteSharing(Folder.Path("RIMO.ini"));
                ASSERT_TRUE(holder->IsValid()) << GetLastError();
            }
            ASSERT_TRUE(SetEnvironmentVariableA(kStepVariable, std::to_string(step).c_str()));
            ScopedHandle stopped(CreateEventA(nullptr, TRUE, FALSE, kStoppedEvent));
            ASSERT_TRUE(stopped.IsValid());
            ChildProcess child(
                std::string(program), "--gtest_filter=PinnedRewriteChild.* --gtest_also_run_disabled_tests");
            ASSERT_TRUE(child.Started());
            HANDLE waits[] = { stopped.Get(), child.Handle() };
            const DWORD came = WaitForMultipleObjects(2, waits, FALSE, kChildWaitMs);
            ASSERT_TRUE(came == WAIT_OBJECT_0 || came == WAIT_OBJECT_0 + 1) << "stopped or done";
            // Past the last step the rewrite ran to its end.
            finished = came == WAIT_OBJECT_0 + 1;
            if (finished) {
                ASSERT_EQ(child.WaitExit(0), 0) << "the child's rewrite ran";
            } else {
                ASSERT_TRUE(TerminateProcess(child.Handle(), 99)) << GetLastError();
                ASSERT_EQ(WaitForSingleObject(child.Handle(), kChildWaitMs), WAIT_OBJECT_0)
                    << "the process has ended";
            }

            const std::string left = ReadTestFile(Folder.Path("RIMO.ini"));
            EXPECT_TRUE(left == kOld || left == kNew)
                << left.size() << " bytes, neither the old text nor the new, whole; the line at "
                << std::min(left.size(), kNew.size()) << ": "
                << left.substr(std::min(left.size(), kNew.size() - 8), 16);
            if (held) {
                EXPECT_TRUE(left == kOld) << "a held file is never written; " << left.size() << " bytes";
            } else if (finished) {
                EXPECT_TRUE(left == kNew) << "the rewrite done; " << left.size() << " bytes";
            }
            holder.reset();
            PinnedFolderChain chain;
            ASSERT_EQ(chain.Open(Folder.Path(), {}, false), 0u);
            EXPECT_EQ(PinnedFile_DeleteMatching(chain, PinnedFile_IsScratchName), 0u);
            chain.Release();
            EXPECT_EQ(ScratchFiles(Folder.Path()), std::vector<std::string>());
            ASSERT_TRUE(WriteTestFile(Folder.Path("RIMO.ini"), kOld)) << GetLastError();
        }
        EXPECT_GE(step, 4) << "stopped before each of at least three steps";
    }
    SetEnvironmentVariableA(kFolderVariable, nullptr);
    SetEnvironmentVariableA(kStepVariable, nullptr);
    EXPECT_EQ(Rewrite(kNew), 0u);
    EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), kNew);
}

TEST(PinnedRewriteNames, OnlyTheScratchPatternIsAScratchName)
{
    const std::wstring hex32 = L"0123456789abcdef0123456789abcdef";
    struct Case {
        std::wstring name;
        bool scratch;
    };
    const Case cases[] = {
        { L"~setup-" + hex32 + L".tmp", true },
        { L"~setup-" + hex32.substr(1) + L".tmp", false },
        { L"~setup-" + hex32 + L"0.tmp", false },
        { L"~setup-0123456789ABCDEF0123456789abcdef.tmp", false },
        { L"~setup-" + hex32.substr(1) + L"g.tmp", false },
        { L"~setup-" + hex32 + L".ini", false },
        { L"~SETUP-" + hex32 + L".tmp", false },
        { L"x~setup-" + hex32 + L".tmp", false },
        { L"RIMO.ini", false },
        { L"", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinnedFile_IsScratchName(c.name), c.scratch) << std::string(c.name.begin(), c.name.end());
}

TEST(PinnedRewriteNames, TheFolderIsListedThroughItsHandle)
{
    TestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder.Path("RIMO.ini"), "x"));
    ASSERT_TRUE(CreateDirectoryA(folder.Path("sub").c_str(), nullptr));
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(folder.Path(), {}, false), 0u);
    std::vector<std::wstring> names;
    ASSERT_EQ(PinnedFile_ListNames(chain, &names), 0u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring> { L"RIMO.ini", L"sub" }));
}

} // namespace
