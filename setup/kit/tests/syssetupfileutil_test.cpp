/*
 * Tests file writing, binary resource extraction and forced directory removal. IsPayload compares
 * extracted bytes with the kPayloadSize bytes given by PayloadByte and reports the first offset
 * that differs. Resources are read both from the running module, through a null module name, and
 * from the same file on disk, found by OwnModuleFile. The cancellable extract step reads the
 * shared SetupProcess_Cancelled flag and must leave no file while it is set.
 */
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "syssetupfileutil.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult IsPayload(const std::string& bytes)
{
    // Size is checked first, so the loop below never indexes past the end of bytes.
    if (bytes.size() != kPayloadSize)
        return ::testing::AssertionFailure() << "size " << bytes.size() << ", expected " << kPayloadSize;
    for (DWORD i = 0; i < kPayloadSize; ++i) {
        // The cast matters because char may be signed: the byte 0xC8 compares as 200, not -56.
        if (static_cast<unsigned char>(bytes[i]) != PayloadByte(i))
            return ::testing::AssertionFailure() << "first difference at offset " << i;
    }
    return ::testing::AssertionSuccess();
}

std::string OwnModuleFile()
{
    char path[MAX_PATH] = {};
    // A null module handle gives the path of the running executable.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

TEST(WriteFile, WritesTheWholeBufferIntoMissingFoldersAndOverReadOnlyFiles)
{
    TestFolder folder;
    std::string path = folder.Path("a\\b\\file.bin");
    // Folders a and b do not exist yet, so the write must create them.
    EXPECT_EQ(SysUtil_WriteFile(path.c_str(), "first", 5), 0u);
    EXPECT_EQ(FileBytes(path), "first");
    // A read-only file must still be replaced by the next write.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(SysUtil_WriteFile(path.c_str(), "2nd", 3), 0u);
    EXPECT_EQ(FileBytes(path), "2nd") << "replaced, not appended";
    // A null buffer with size 0 leaves an empty file, not the old contents and not a missing file.
    EXPECT_EQ(SysUtil_WriteFile(path.c_str(), nullptr, 0), 0u);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(FileBytes(path), "");
}

TEST(WriteFile, ReportsWhatStopsIt)
{
    TestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder.Path("plain"), "x"));
    std::string held = folder.Path("held.exe");
    std::string why;
    // holder keeps held.exe open for the rest of the test; why carries the reason if it could not
    // be opened.
    auto holder = HoldFileOpen(held, &why);
    ASSERT_NE(holder, nullptr) << why;

    struct Case {
        const char* what;
        const char* path;
        DWORD expected;
    };
    // plain is a file, so below.bin has no folder to go in; the expected error is
    // ERROR_FILE_EXISTS.
    std::string belowFile = folder.Path("plain\\below.bin");
    const Case cases[] = {
        { "null path", nullptr, ERROR_PATH_NOT_FOUND },
        { "file where the folder should be", belowFile.c_str(), ERROR_FILE_EXISTS },
        { "file held open by a running program", held.c_str(), ERROR_SHARING_VIOLATION },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysUtil_WriteFile(c.path, "data", 4), c.expected) << c.what;
}

TEST(BinRes, PayloadIsExtractedByteForByte)
{
    EXPECT_EQ(SysUtil_GetBinResSize(kPayloadId), kPayloadSize);
    EXPECT_EQ(SysUtil_GetBinResSize(kPayloadId + 1), 0u) << "a missing payload counts as size 0";
    // Preset to 1, so the check below shows that a failed lookup writes 0.
    DWORD size = 1;
    EXPECT_NE(
        SysUtil_GetResourceSize(GetModuleHandleA(nullptr), "BINRES", MAKEINTRESOURCEA(kPayloadId + 1), &size),
        0u);
    EXPECT_EQ(size, 0u);

    TestFolder folder;
    std::string fromSelf = folder.Path("self\\payload.bin");
    // A null module name extracts from the running program.
    ASSERT_EQ(SysUtil_ExtractBinRes(nullptr, fromSelf.c_str(), kPayloadId), 0u);
    EXPECT_TRUE(IsPayload(FileBytes(fromSelf)));
    std::string fromFile = folder.Path("file\\payload.bin");
    ASSERT_EQ(SysUtil_ExtractBinRes(OwnModuleFile().c_str(), fromFile.c_str(), kPayloadId), 0u);
    EXPECT_TRUE(IsPayload(FileBytes(fromFile))) << "from a module file loaded as data";
}

TEST(BinRes, MissingResourcesAndModulesAreErrorsWithoutAFile)
{
    TestFolder folder;
    std::string path = folder.Path("none.bin");
    EXPECT_EQ(SysUtil_ExtractBinRes(nullptr, path.c_str(), kPayloadId + 1),
        static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // Any non-zero code is accepted for a module that does not exist, but neither failure may
    // leave a file behind.
    EXPECT_NE(SysUtil_ExtractBinRes(folder.Path("no-such.dll").c_str(), path.c_str(), kPayloadId), 0u);
    EXPECT_FALSE(FileExists(path));
}

TEST(BinRes, TheExtractStepIsCancellable)
{
    TestFolder folder;
    std::string path = folder.Path("step.bin");
    SetupProcess_Cancelled = 1;
    EXPECT_EQ(SetupProcess_ExtractResource(path.c_str(), kPayloadId), static_cast<DWORD>(ERROR_CANCELLED));
    SetupProcess_Cancelled = 0;
    // The cancelled step created nothing, and the same call succeeds once the flag is cleared.
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(SetupProcess_ExtractResource(path.c_str(), kPayloadId), 0u);
    EXPECT_TRUE(IsPayload(FileBytes(path)));
}

TEST(RemoveDirectoryForced, RemovesEmptyFoldersOnly)
{
    TestFolder folder;
    std::string empty = folder.Path("empty");
    std::string full = folder.Path("full");
    CreateDirectoryA(empty.c_str(), nullptr);
    // The read-only attribute is set so the test covers removing a folder that carries it.
    SetFileAttributesA(empty.c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA(full.c_str(), nullptr);
    ASSERT_TRUE(WriteTestFile(full + "\\file", "x"));

    EXPECT_EQ(SysUtil_RemoveDirectoryForced(empty.c_str()), 0u);
    EXPECT_FALSE(FileExists(empty)) << "read-only and empty";
    // A folder that still holds a file is refused with ERROR_DIR_NOT_EMPTY and its contents are
    // left in place.
    EXPECT_EQ(SysUtil_RemoveDirectoryForced(full.c_str()), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(FileExists(full + "\\file"));
    // A folder that does not exist counts as removed.
    EXPECT_EQ(SysUtil_RemoveDirectoryForced(folder.Path("missing").c_str()), 0u);
}

} // namespace
