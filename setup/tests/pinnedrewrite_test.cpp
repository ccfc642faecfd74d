#include "pinnedfolderutil.h"
#include "folderswaprace.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "testlink.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr char kFolderVariable[] = "RIMO_REWRITE_TEST_FOLDER";
constexpr char kWrittenEvent[] = "RimoRewriteTestScratchWritten";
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
        if (PinnedFolder_IsScratchName(std::wstring(entry.first.begin(), entry.first.end())))
            names.push_back(entry.first);
    }
    return names;
}

// The first step of a rewrite in a process of its own, which then waits to
// be ended: a crash between the write and the rename, as the test needs it.
TEST(PinnedRewriteChild, DISABLED_WritesTheScratchFileAndWaits)
{
    const char* folder = std::getenv(kFolderVariable);
    ASSERT_NE(folder, nullptr);
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(folder, {}, false), 0u);
    PinnedScratch scratch;
    ASSERT_EQ(PinnedFolder_WriteScratch(chain, kNew, 0, &scratch), 0u);
    ScopedHandle written(OpenEventA(EVENT_MODIFY_STATE, FALSE, kWrittenEvent));
    ASSERT_TRUE(written.IsValid()) << GetLastError();
    SetEvent(written.Get());
    Sleep(INFINITE);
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
        return PinnedFolder_WriteAll(chain, "RIMO.ini", content, attributes, &written);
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
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY) << "the setup programs and the tray application write it";
}

// A viewer, a backup or an indexing program may hold the file without
// delete sharing: the rename over it is refused, so it is written in place.
TEST_F(PinnedRewrite, AFileHeldWithoutDeleteSharingIsWrittenInPlace)
{
    ScopedHandle reader(CreateFileA(Folder.Path("RIMO.ini").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader.IsValid()) << GetLastError();
    EXPECT_EQ(Rewrite(kNew), 0u);
    EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), kNew);
    EXPECT_EQ(ScratchFiles(Folder.Path()), std::vector<std::string>());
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

// The process is ended after the new text was written and flushed, before
// the rename: the file is the old one, whole; the scratch file it left goes
// with the next sweep, and the next rewrite works.
TEST_F(PinnedRewrite, AProcessEndedBetweenTheWriteAndTheRenameLeavesTheOldFileWhole)
{
    ScopedHandle written(CreateEventA(nullptr, TRUE, FALSE, kWrittenEvent));
    ASSERT_TRUE(written.IsValid());
    char program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, program, MAX_PATH), 0u);
    ASSERT_TRUE(SetEnvironmentVariableA(kFolderVariable, Folder.Path().c_str()));
    ChildProcess child(std::string(program),
                       "--gtest_filter=PinnedRewriteChild.* --gtest_also_run_disabled_tests");
    SetEnvironmentVariableA(kFolderVariable, nullptr);
    ASSERT_TRUE(child.Started());
    HANDLE waits[] = { written.Get(), child.Handle() };
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kChildWaitMs), WAIT_OBJECT_0) << "the scratch file was written";
    ASSERT_TRUE(TerminateProcess(child.Handle(), 99)) << GetLastError();
    ASSERT_EQ(WaitForSingleObject(child.Handle(), kChildWaitMs), WAIT_OBJECT_0) << "the process has ended";

    EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), kOld) << "the old file, whole";
    std::vector<std::string> left = ScratchFiles(Folder.Path());
    ASSERT_EQ(left.size(), 1u) << "the crash left its scratch file";
    EXPECT_EQ(ReadTestFile(Folder.Path(left[0])), kNew) << "written and flushed";
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), {}, false), 0u);
    EXPECT_EQ(PinnedFolder_DeleteMatching(chain, PinnedFolder_IsScratchName), 0u);
    chain.Release();
    EXPECT_EQ(ScratchFiles(Folder.Path()), std::vector<std::string>());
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
        EXPECT_EQ(PinnedFolder_IsScratchName(c.name), c.scratch) << std::string(c.name.begin(), c.name.end());
}

TEST(PinnedRewriteNames, TheFolderIsListedThroughItsHandle)
{
    TestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder.Path("RIMO.ini"), "x"));
    ASSERT_TRUE(CreateDirectoryA(folder.Path("sub").c_str(), nullptr));
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(folder.Path(), {}, false), 0u);
    std::vector<std::wstring> names;
    ASSERT_EQ(PinnedFolder_ListNames(chain, &names), 0u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{ L"RIMO.ini", L"sub" }));
}

} // namespace
