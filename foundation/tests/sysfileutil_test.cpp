/*
 * Checks the folder and file helpers against real paths inside a fresh TestFolder, and each test
 * makes its own folder so no state is shared between tests. The cases pin down the returned Win32
 * codes. A return of 0 means success, and this includes paths that already exist or are already
 * gone. ERROR_FILE_EXISTS means a file stands where a folder is needed, and the system's own code,
 * such as a sharing violation, is returned when an operation truly fails.
 */
#include "sysfileutil.h"
#include "testfolder.h"
#include "testlink.h"

#include <gtest/gtest.h>

namespace {

TEST(EnsureDirectory, CreatesMissingParentsAndReportsFiles)
{
    TestFolder folder;
    EXPECT_EQ(SysUtil_EnsureDirectory(folder.Path("a\\b\\c").c_str()), 0u);
    EXPECT_TRUE(IsFolder(folder.Path("a\\b\\c")));
    EXPECT_EQ(SysUtil_EnsureDirectory(folder.Path("a\\b").c_str()), 0u) << "existing folder";
    EXPECT_EQ(SysUtil_EnsureDirectory(folder.Path("d\\e\\").c_str()), 0u) << "trailing backslash";
    EXPECT_TRUE(IsFolder(folder.Path("d\\e")));

    ASSERT_TRUE(WriteTestFile(folder.Path("file"), "x"));
    // A file at the path itself, or anywhere on the way to it as in file\sub, gives
    // ERROR_FILE_EXISTS rather than a path error.
    EXPECT_EQ(SysUtil_EnsureDirectory(folder.Path("file").c_str()), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(
        SysUtil_EnsureDirectory(folder.Path("file\\sub").c_str()), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST(EnsureDirectory, FallsBackToTheChainForRelativePaths)
{
    TestFolder folder;
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));
    DWORD result = SysUtil_EnsureDirectory(".\\rel\\dir");
    // The old working folder is restored right after the call and before the checks, because
    // Windows will not remove a folder that is a process's working folder, so TestFolder's cleanup
    // would leave it behind.
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(IsFolder(folder.Path("rel\\dir")));
}

TEST(CreateDirectoryChain, GivesTheResultOfEachCase)
{
    TestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder.Path("file"), "x"));
    struct Case {
        std::string path;
        DWORD expected;
    };
    // Rows run in order, so the second x\y\z row finds the folder the first one made and shows
    // that a repeat call returns 0; the bare name with no folder part is expected to give
    // ERROR_PATH_NOT_FOUND.
    const Case cases[] = {
        { folder.Path("x\\y\\z"), 0 },
        { folder.Path("x\\y\\z"), 0 },
        { folder.Path("t\\"), 0 },
        { folder.Path("file"), ERROR_FILE_EXISTS },
        { folder.Path("file\\below"), ERROR_FILE_EXISTS },
        { "no-such-bare-name-rimo", ERROR_PATH_NOT_FOUND },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysUtil_CreateDirectoryChain(c.path.c_str()), c.expected) << c.path;
    EXPECT_TRUE(IsFolder(folder.Path("x\\y\\z")));
    EXPECT_TRUE(IsFolder(folder.Path("t")));
}

TEST(DeleteFileForced, DeletesReadOnlyFilesAndReportsRealFailures)
{
    TestFolder folder;
    std::string readOnly = folder.Path("ro.txt");
    ASSERT_TRUE(WriteTestFile(readOnly, "x"));
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SysUtil_DeleteFileForced(readOnly.c_str()), 0u);
    EXPECT_EQ(GetFileAttributesA(readOnly.c_str()), INVALID_FILE_ATTRIBUTES);

    // Deleting something that is already gone, whether the file or its whole folder, returns 0, so
    // the helper can be used just to make sure a file is absent.
    EXPECT_EQ(SysUtil_DeleteFileForced(readOnly.c_str()), 0u) << "missing file";
    EXPECT_EQ(SysUtil_DeleteFileForced(folder.Path("none\\f.txt").c_str()), 0u) << "missing folder";
    // Attributes that cannot be set must not pass for a deleted file.
    EXPECT_EQ(
        SysUtil_DeleteFileForced(folder.Path("bad*name").c_str()), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_NE(SysUtil_DeleteFileForced(folder.Path().c_str()), 0u) << "a folder is not deleted";

    std::string open = folder.Path("open.txt");
    ASSERT_TRUE(WriteTestFile(open, "x"));
    // Opening with FILE_SHARE_READ alone does not share delete access, so the forced delete must
    // pass on ERROR_SHARING_VIOLATION; the handle is closed afterwards so TestFolder can clear the
    // file.
    HANDLE held
        = CreateFileA(open.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SysUtil_DeleteFileForced(open.c_str()), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
}

TEST(CopyFileForced, OverwritesReadOnlyTargetsAndCreatesFolders)
{
    TestFolder folder;
    std::string source = folder.Path("source.bin");
    // The source holds an embedded NUL, so its length of 8 is given explicitly; the byte-exact
    // readback shows that the copy is binary and replaces the shorter read-only target in full.
    ASSERT_TRUE(WriteTestFile(source, std::string("new\0data", 8)));
    std::string target = folder.Path("target.bin");
    ASSERT_TRUE(WriteTestFile(target, "old"));
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(SysUtil_CopyFileForced(source.c_str(), target.c_str()), 0u);
    EXPECT_EQ(ReadTestFile(target), std::string("new\0data", 8));

    std::string nested = folder.Path("p\\q\\copy.bin");
    EXPECT_EQ(SysUtil_CopyFileForced(source.c_str(), nested.c_str()), 0u);
    EXPECT_EQ(ReadTestFile(nested), std::string("new\0data", 8));

    EXPECT_EQ(SysUtil_CopyFileForced(folder.Path("missing").c_str(), target.c_str()),
        static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(PrepareTargetFile, MakesTheParentAndAWritableFile)
{
    TestFolder folder;
    // Only the parent folders m\n are checked afterwards, not the file f.ini itself.
    EXPECT_EQ(SysUtil_PrepareTargetFile(folder.Path("m\\n\\f.ini").c_str()), 0u);
    EXPECT_TRUE(IsFolder(folder.Path("m\\n")));

    std::string readOnly = folder.Path("m\\ro.ini");
    ASSERT_TRUE(WriteTestFile(readOnly, "x"));
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SysUtil_PrepareTargetFile(readOnly.c_str()), 0u);
    EXPECT_EQ(GetFileAttributesA(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    EXPECT_EQ(
        SysUtil_PrepareTargetFile((readOnly + "\\below.ini").c_str()), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST(CheckPlainTarget, RefusesHardLinksAndReparsePoints)
{
    TestFolder folder;
    std::string plain = folder.Path("plain.ini");
    ASSERT_TRUE(WriteTestFile(plain, "x"));
    EXPECT_EQ(SysUtil_CheckPlainTarget(plain.c_str()), 0u);
    // Folders, with or without a trailing backslash, and names that do not exist yet all pass as
    // plain targets.
    EXPECT_EQ(SysUtil_CheckPlainTarget(folder.Path().c_str()), 0u);
    EXPECT_EQ(SysUtil_CheckPlainTarget((folder.Path() + "\\").c_str()), 0u);
    EXPECT_EQ(SysUtil_CheckPlainTarget(folder.Path("missing.ini").c_str()), 0u);

    std::string second = folder.Path("second.ini");
    // Once a second hard link exists the file has two names, so both the original name and the new
    // one are refused.
    ASSERT_TRUE(CreateHardLinkA(second.c_str(), plain.c_str(), nullptr)) << GetLastError();
    EXPECT_EQ(SysUtil_CheckPlainTarget(plain.c_str()), static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
    EXPECT_EQ(SysUtil_CheckPlainTarget(second.c_str()), static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
}

TEST(CheckPlainTarget, RefusesALinkedFolder)
{
    TestFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.Path("target").c_str(), nullptr));
    // The link is declared after the folder, so it is destroyed first and removed before
    // TestFolder deletes the tree; the test is skipped where no link can be created.
    TestLink link(folder.Path("target"), folder.Path("linked"));
    if (!link.Made())
        GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
    EXPECT_EQ(SysUtil_CheckPlainTarget(folder.Path("linked").c_str()),
        static_cast<DWORD>(ERROR_REPARSE_POINT_ENCOUNTERED));
}

} // namespace
