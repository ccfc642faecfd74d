/*
 * Tests for a chain that opens named folders one level at a time below a root and keeps each one
 * held. The chain refuses links below the root, and files are opened, written, swept and deleted
 * through the held folders. The fixture makes Folder with a\b, and Outside with an empty dir and a
 * read-only secret.ini as link targets. Many tests compare snapshots of Outside to show that
 * nothing was made or changed through a link, and they skip where the platform cannot make links.
 * Further tests check path matching, the owner SIDs that count as foreign and the descriptor a
 * reclaimed settings folder gets.
 */
#include "filecontentutil.h"
#include "folderswaprace.h"
#include "pinnedfileutil.h"
#include "pinnedfolderutil.h"
#include "settingsfolderaclutil.h"
#include "settingsfolderutil.h"
#include "setuptestkit.h"
#include "strutil.h"
#include "testfolder.h"
#include "testlink.h"

#include <gtest/gtest.h>

#include <sddl.h>

namespace {

// This is the exact code the chain and the file helpers return for a link; the tests compare
// against it, not just against nonzero.
constexpr DWORD kLinkRefused = kPinnedFolderLinkRefused;

class PinnedFolder : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectoryA(Folder.Path("a").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Folder.Path("a\\b").c_str(), nullptr));
        // Outside\dir is the target of every folder link, and it starts empty, so a nonempty
        // snapshot of it afterwards means something was made through a link.
        ASSERT_TRUE(CreateDirectoryA(Outside.Path("dir").c_str(), nullptr));
        ASSERT_TRUE(WriteTestFile(Outside.Path("secret.ini"), "[General]\r\nLang=SECRET\r\n"));
        // The read-only attribute lets tests check that neither the content nor the attribute
        // changed through a file link or a hard link.
        ASSERT_TRUE(SetFileAttributesA(Outside.Path("secret.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    }
    void TearDown() override
    {
        // DeleteFile refuses a read-only file, so the attribute is cleared here so that the file
        // can be removed after the test.
        SetFileAttributesA(Outside.Path("secret.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Wine shows a folder link at its own path as a reparse point; the
    // chain must refuse it also where that is all the platform shows.
    bool LinkFolder(std::unique_ptr<TestLink>* link, const std::string& at)
    {
        *link = std::make_unique<TestLink>(Outside.Path("dir"), at);
        // The link is kept in *link even on failure, so the caller can read its Error for the skip
        // message.
        return (*link)->Made();
    }

    TestFolder Folder;
    TestFolder Outside;
};

TEST_F(PinnedFolder, AChainOpensPlainFoldersAndMakesMissingOnes)
{
    PinnedFolderChain chain;
    // Three names give depth 4: the root counts as a level. With create true, the missing c is
    // made.
    ASSERT_EQ(chain.Open(Folder.Path(), { "a", "b", "c" }, true), 0u);
    EXPECT_EQ(chain.Depth(), 4u);
    EXPECT_TRUE(IsFolder(Folder.Path("a\\b\\c")));
    // The open fails at "missing", but the root and a stay open, so the depth is 2.
    EXPECT_EQ(chain.Open(Folder.Path(), { "a", "missing" }, false), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(chain.Depth(), 2u) << "the levels that opened stay held";
    // An empty name, a parent reference and a name with a separator are each refused as
    // ERROR_INVALID_NAME before any folder is walked.
    for (const char* bad : { "", "..", "x\\y" })
        EXPECT_EQ(chain.Open(Folder.Path(), { bad }, true), static_cast<DWORD>(ERROR_INVALID_NAME)) << bad;
}

TEST_F(PinnedFolder, AHeldFolderCannotBeRenamedOrRemoved)
{
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a", "b" }, false), 0u);
    for (const char* held : { "a", "a\\b" }) {
        // Each held level refuses a rename with ERROR_SHARING_VIOLATION, whether it is the middle
        // level or the deepest.
        EXPECT_FALSE(MoveFileA(Folder.Path(held).c_str(), Folder.Path("moved").c_str())) << held;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << held;
    }
    EXPECT_FALSE(RemoveDirectoryA(Folder.Path("a\\b").c_str()));
    chain.Release();
    // After Release the same rename succeeds, which shows that the chain's handles were what
    // blocked it.
    EXPECT_TRUE(MoveFileA(Folder.Path("a").c_str(), Folder.Path("moved").c_str()));
}

TEST_F(PinnedFolder, ALinkedFolderAnywhereBelowTheRootIsRefused)
{
    std::unique_ptr<TestLink> asMiddle, asLeaf;
    if (!LinkFolder(&asMiddle, Folder.Path("a\\middle")))
        GTEST_SKIP() << "no link can be made here (" << asMiddle->Error << ")";
    // Link creation already worked once, so a failure here is a real failure and not a reason to
    // skip.
    ASSERT_TRUE(LinkFolder(&asLeaf, Folder.Path("a\\b\\leaf")));
    // One link sits in the middle with a further name x after it, the other is the last name; both
    // must be refused even with create true.
    const std::vector<std::string> cases[] = { { "a", "middle", "x" }, { "a", "b", "leaf" } };
    for (const auto& names : cases) {
        PinnedFolderChain chain;
        EXPECT_EQ(chain.Open(Folder.Path(), names, true), kLinkRefused) << names.back();
    }
    // Outside\dir stays empty, so x was not made behind the middle link.
    EXPECT_TRUE(SnapshotTree(Outside.Path("dir")).empty()) << "nothing was made through a link";
}

// An administrator may have moved the root through a link; users cannot change it.
TEST_F(PinnedFolder, ARelocatedRootIsFollowedAndTheFoldersBelowItAreChecked)
{
    std::unique_ptr<TestLink> root;
    if (!LinkFolder(&root, Folder.Path("moved-root")))
        GTEST_SKIP() << "no link can be made here (" << root->Error << ")";
    PinnedFolderChain chain;
    // The root itself is a link and is followed; QUON and RIMO are made inside Outside\dir.
    ASSERT_EQ(chain.Open(Folder.Path("moved-root"), { "QUON", "RIMO" }, true), 0u);
    // Path(0) is the root level and resolves to the link's target; Path(2) is the RIMO level, two
    // names further.
    EXPECT_TRUE(PinnedFolder_SamePath(chain.Path(0), StrUtil_AnsiToWide(Outside.Path("dir"))));
    EXPECT_TRUE(PinnedFolder_SamePath(chain.Path(2), StrUtil_AnsiToWide(Outside.Path("dir\\QUON\\RIMO"))));
    {
        ScopedHandle file;
        bool isLink = false;
        ASSERT_EQ(
            PinnedFolder_OpenFile(chain, "RIMO.ini", GENERIC_READ | GENERIC_WRITE, true, &file, &isLink), 0u);
        EXPECT_EQ(FileContent_WriteFromStart(file.Get(), "[General]\r\nLang=ENG\r\n"), 0u);
    }
    chain.Release();
    EXPECT_EQ(ReadTestFile(Outside.Path("dir\\QUON\\RIMO\\RIMO.ini")), "[General]\r\nLang=ENG\r\n");

    // A link below the root, QUON\linked leading to Folder\a, is refused even though the link at
    // the root was followed.
    TestLink below(Folder.Path("a"), Outside.Path("dir\\QUON\\linked"));
    ASSERT_TRUE(below.Made()) << below.Error;
    EXPECT_EQ(chain.Open(Folder.Path("moved-root"), { "QUON", "linked", "RIMO" }, true), kLinkRefused);
    // RIMO was not made inside a through the refused link.
    EXPECT_FALSE(IsFolder(Folder.Path("a\\RIMO"))) << "nothing was made through the link below the root";
}

TEST_F(PinnedFolder, ChildrenAreOpenedAndMadeByOnePlainNameBelowTheHeldFolder)
{
    // plain.ini exists, so opening it as a file succeeds, while opening it as a folder fails with
    // ERROR_DIRECTORY.
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\plain.ini"), "x"));
    using Kind = PinnedChildKind;
    struct Case {
        std::string name;
        Kind kind;
        bool create;
        DWORD error;
    };
    const DWORD kBadName = ERROR_INVALID_NAME;
    const Case cases[] = {
        { "new-folder", Kind::Folder, true, 0 },
        { "b", Kind::Folder, false, 0 },
        { "b", Kind::Folder, true, 0 },
        { "missing", Kind::Folder, false, ERROR_FILE_NOT_FOUND },
        { "plain.ini", Kind::Folder, true, ERROR_DIRECTORY },
        { "plain.ini", Kind::File, false, 0 },
        { "plain.ini", Kind::File, true, 0 },
        { "new.ini", Kind::File, true, 0 },
        { "missing.ini", Kind::File, false, ERROR_FILE_NOT_FOUND },
        { "b", Kind::File, true, ERROR_DIRECTORY },
        { "", Kind::Folder, true, kBadName },
        { ".", Kind::Folder, true, kBadName },
        { "..", Kind::Folder, true, kBadName },
        { "b\\c", Kind::Folder, true, kBadName },
        { "b/c", Kind::Folder, true, kBadName },
        { "new.ini:stream", Kind::File, true, kBadName },
        { "dot.", Kind::File, true, kBadName },
        { "space ", Kind::Folder, true, kBadName },
        { "wild*", Kind::File, true, kBadName },
        { "what?", Kind::Folder, true, kBadName },
        { std::string(256, 'n'), Kind::File, true, kBadName },
    };
    // a is the only level held; every case names one child directly below it.
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    for (const Case& c : cases) {
        // The tree is taken before each case, so a failing case can be shown to have made nothing.
        const auto before = SnapshotTree(Folder.Path());
        ScopedHandle child;
        DWORD error = PinnedFolder_OpenChild(chain, c.name, c.kind, GENERIC_READ, c.create, &child, nullptr);
        EXPECT_EQ(error, c.error) << c.name;
        // The handle is valid exactly when the call returned 0.
        EXPECT_EQ(child.IsValid(), c.error == 0) << c.name;
        if (error) {
            EXPECT_EQ(SnapshotTree(Folder.Path()), before) << c.name << ": nothing is made on a failure";
            continue;
        }
        BY_HANDLE_FILE_INFORMATION info {};
        ASSERT_TRUE(GetFileInformationByHandle(child.Get(), &info)) << c.name;
        // The opened object has the kind asked for, both through its handle and at its path on
        // disk.
        EXPECT_EQ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, c.kind == Kind::Folder) << c.name;
        const std::string path = Folder.Path("a\\" + c.name);
        EXPECT_EQ(IsFolder(path), c.kind == Kind::Folder) << c.name;
        EXPECT_TRUE(FileExists(path)) << c.name;
    }
}

// Under Wine a Linux process (standing in for a user) may move the held
// folder aside and leave a link at its name, or put a link at the child's
// name: neither leads the elevated program anywhere.
TEST_F(PinnedFolder, ALinkPutInPlaceWhileTheFolderIsHeldIsRefusedAndNothingIsMadeBehindIt)
{
    std::string why;
    // Skips the whole test where links cannot be made or do not show as reparse points.
    if (!CanMakeTestLinks(&why))
        GTEST_SKIP() << why;
    enum class At { ChildName, HeldFolder };
    using Kind = PinnedChildKind;
    struct Case {
        At at;
        Kind kind;
        const char* name;
        const char* target; // in Outside; for the held folder, what its link leads to
        bool asLink; // refused as a link, rather than with whatever a name in use gives
    };
    // The held folder's cases last: only a Linux process can move a held folder.
    const Case cases[] = {
        { At::ChildName, Kind::Folder, "linked-folder", "dir", true },
        { At::ChildName, Kind::Folder, "dangling-folder", "made-folder", false },
        { At::ChildName, Kind::File, "linked.ini", "secret.ini", true },
        { At::ChildName, Kind::File, "dangling.ini", "made.ini", false },
        { At::HeldFolder, Kind::Folder, "below-folder", "dir", true },
        { At::HeldFolder, Kind::File, "below.ini", "dir", true },
    };
    const std::string held = Folder.Path("a");
    const std::string aside = Folder.Path("a.aside");
    for (const Case& c : cases) {
        // Each case gets a new chain, so a is held as the real folder before any link appears.
        PinnedFolderChain chain;
        ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
        // The snapshot is taken after the open and before the link, so only what the call does can
        // change it.
        const auto before = SnapshotTree(Outside.Path());
        std::unique_ptr<TestLink> link;
        if (c.at == At::ChildName) {
            link = std::make_unique<TestLink>(Outside.Path(c.target), held + "\\" + c.name);
        } else {
            // The held folder is moved aside while still held, and the link takes its old name;
            // the test skips where that move fails.
            if (long error = TestLink_Rename(held, aside))
                GTEST_SKIP() << "the held folder cannot be moved here (" << error << ")";
            link = std::make_unique<TestLink>(Outside.Path(c.target), held);
        }
        ASSERT_TRUE(link->Made()) << c.name << ": " << link->Error;
        ScopedHandle child;
        bool isLink = false;
        // create is true, so a dangling link that was followed would make its target in Outside.
        DWORD error = PinnedFolder_OpenChild(chain, c.name, c.kind, GENERIC_READ, true, &child, &isLink);
        // Only the cases marked asLink must give the link code; a dangling link may fail with
        // whatever error a name in use gives.
        if (c.asLink) {
            EXPECT_EQ(error, kLinkRefused) << c.name;
        } else {
            EXPECT_NE(error, 0u) << c.name;
        }
        EXPECT_FALSE(child.IsValid()) << c.name;
        // made-folder and made.ini were not made, and dir gained nothing.
        EXPECT_EQ(SnapshotTree(Outside.Path()), before) << c.name << ": nothing was made behind the link";
        // The chain and the link go before the move back, so the held name is free for the folder
        // to return to it.
        chain.Release();
        link.reset();
        if (c.at == At::HeldFolder) {
            // a is put back before the next case opens it again.
            ASSERT_EQ(TestLink_Rename(aside, held), 0) << c.name;
        }
    }
}

TEST_F(PinnedFolder, AFileLinkIsNeitherReadWrittenNorDeletedThroughItsTarget)
{
    // The link is a\b\RIMO.ini, leading to the read-only secret.ini.
    TestLink link(Outside.Path("secret.ini"), Folder.Path("a\\b\\RIMO.ini"));
    if (!link.Made())
        GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a", "b" }, false), 0u);
    ScopedHandle file;
    bool isLink = false;
    DWORD error = PinnedFolder_OpenFile(chain, "RIMO.ini", GENERIC_READ, false, &file, &isLink);
    // Windows opens the link itself; Wine 8 follows it, and the handle then names the target.
    EXPECT_TRUE(error == kLinkRefused || (error == 0 && isLink)) << error;
    // Writing is refused with the exact link code on every platform.
    EXPECT_EQ(SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG"), kLinkRefused);
    // Deleting may be refused or may succeed; the checks below show that secret.ini was not the
    // thing deleted.
    error = PinnedFile_Delete(chain, "RIMO.ini");
    EXPECT_TRUE(error == kLinkRefused || error == 0) << error;
    EXPECT_EQ(ReadTestFile(Outside.Path("secret.ini")), "[General]\r\nLang=SECRET\r\n");
    // Both the target's content and its read-only attribute survive.
    EXPECT_TRUE(GetFileAttributesA(Outside.Path("secret.ini").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(PinnedFolder, ALinkToNowhereIsNotCreatedThrough)
{
    // The link leads to a file that does not exist, so following it with create would make that
    // file.
    TestLink link(Outside.Path("made-through-link.ini"), Folder.Path("a\\RIMO.ini"));
    if (!link.Made())
        GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    // Where the platform shows the link, the write refuses it; else the file replaces the link itself.
    SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG");
    // Whatever the write returned, no file appeared at the link's target.
    EXPECT_FALSE(FileExists(Outside.Path("made-through-link.ini")));
}

TEST_F(PinnedFolder, AHardLinkedFileIsRefused)
{
    ASSERT_TRUE(WriteTestFile(Outside.Path("shared.ini"), "[General]\r\nLang=FRA\r\n"));
    // a\RIMO.ini and Outside\shared.ini are two names of one file.
    if (!CreateHardLinkA(Folder.Path("a\\RIMO.ini").c_str(), Outside.Path("shared.ini").c_str(), nullptr))
        GTEST_SKIP() << "no hard link can be made here (" << GetLastError() << ")";
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    // The write is refused with ERROR_TOO_MANY_LINKS, and shared.ini keeps its content.
    EXPECT_EQ(SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG"),
        static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
    EXPECT_EQ(ReadTestFile(Outside.Path("shared.ini")), "[General]\r\nLang=FRA\r\n");
}

// A scratch name that is another name of a file elsewhere (a hard link a
// user left) goes as that name alone: the file keeps its content, and a
// read-only one keeps its attribute and with it the name.
TEST_F(PinnedFolder, TheSweepTakesAHardLinkedScratchNameAloneAndLeavesItsFileAsItWas)
{
    ASSERT_TRUE(WriteTestFile(Outside.Path("shared.ini"), "[General]\r\nLang=FRA\r\n"));
    // Both names are shaped the way PinnedFile_IsScratchName accepts, so the sweep picks them up.
    const std::string scratch = Folder.Path("a\\~setup-0123456789abcdef0123456789abcdef.tmp");
    const std::string locked = Folder.Path("a\\~setup-fedcba9876543210fedcba9876543210.tmp");
    // scratch is another name of shared.ini; locked is another name of the read-only secret.ini.
    if (!CreateHardLinkA(scratch.c_str(), Outside.Path("shared.ini").c_str(), nullptr)
        || !CreateHardLinkA(locked.c_str(), Outside.Path("secret.ini").c_str(), nullptr))
        GTEST_SKIP() << "no hard link can be made here (" << GetLastError() << ")";
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    PinnedFile_DeleteMatching(chain, PinnedFile_IsScratchName);
    chain.Release();
    // The scratch name is gone, while shared.ini keeps its content.
    EXPECT_FALSE(FileExists(scratch));
    EXPECT_EQ(ReadTestFile(Outside.Path("shared.ini")), "[General]\r\nLang=FRA\r\n");
    EXPECT_TRUE(GetFileAttributesA(Outside.Path("secret.ini").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ReadTestFile(Outside.Path("secret.ini")), "[General]\r\nLang=SECRET\r\n");
    // locked stays because its file is read-only and also has another name.
    EXPECT_TRUE(FileExists(locked)) << "a read-only file is made writable only where it has no other name";
    // Attributes belong to the file, so this clears secret.ini's read-only too; the attribute must
    // go before DeleteFile can remove the name.
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(locked.c_str());
}

// A reader that holds the file mapped (a viewer, an indexer) and shares no
// deleting refuses its replacement: the value is reported as not stored and
// the file keeps its old content, never new bytes before old ones.
TEST_F(PinnedFolder, ARewriteOverAMappedFileLeavesTheOldContent)
{
    // Two sections, so the final read shows that the rewrite kept the Terminal section.
    const std::string old = "[General]\r\nLang=FRA\r\n[Terminal]\r\nLeds=90\r\n";
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\RIMO.ini"), old));
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    {
        // The reader shares read and write but not delete.
        ScopedHandle reader(CreateFileA(Folder.Path("a\\RIMO.ini").c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader.IsValid()) << GetLastError();
        // The mapping and its view stay open until the end of this scope, which keeps the file
        // mapped during the write.
        ScopedHandle mapping(CreateFileMappingA(reader.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        ASSERT_TRUE(mapping.IsValid()) << GetLastError();
        std::unique_ptr<void, decltype(&UnmapViewOfFile)> view(
            MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0), &UnmapViewOfFile);
        ASSERT_TRUE(view) << GetLastError();
        const DWORD error = SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG");
        // The platform may report the refusal in either of these two ways.
        EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) << error;
        EXPECT_EQ(ReadTestFile(Folder.Path("a\\RIMO.ini")), old);
    }
    // Leaving the scope unmapped the view and closed the mapping and then the reader, so the same
    // write now goes through.
    EXPECT_EQ(SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG"), 0u)
        << "once the reader let go";
    chain.Release();
    EXPECT_EQ(ReadTestFile(Folder.Path("a\\RIMO.ini")), "[General]\r\nLang=ENG\r\n[Terminal]\r\nLeds=90\r\n");
    // Two entries, b and RIMO.ini: neither the refused write nor the later one left a scratch
    // file.
    EXPECT_EQ(SnapshotTree(Folder.Path("a")).size(), 2u) << "b and RIMO.ini alone, no scratch file";
}

TEST_F(PinnedFolder, FilesAreDeletedThroughTheirHandles)
{
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\b\\plain.ini"), "x"));
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\b\\locked.ini"), "x"));
    // A read-only file is still deleted, and a missing name also gives 0.
    ASSERT_TRUE(SetFileAttributesA(Folder.Path("a\\b\\locked.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a", "b" }, false), 0u);
    for (const char* name : { "plain.ini", "locked.ini", "missing.ini" })
        EXPECT_EQ(PinnedFile_Delete(chain, name), 0u) << name;
    chain.Release();
    EXPECT_FALSE(FileExists(Folder.Path("a\\b\\plain.ini")));
    EXPECT_FALSE(FileExists(Folder.Path("a\\b\\locked.ini")));
}

TEST_F(PinnedFolder, TheDeepestFolderGoesOnlyWhenEmpty)
{
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\kept.dat"), "x"));
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a", "b" }, false), 0u);
    // The first call removes the empty b; the next one reaches a, which still holds kept.dat.
    EXPECT_EQ(chain.DeleteDeepest(), 0u);
    EXPECT_EQ(chain.DeleteDeepest(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    chain.Release();
    EXPECT_FALSE(IsFolder(Folder.Path("a\\b")));
    EXPECT_TRUE(IsFolder(Folder.Path("a")));
}

TEST_F(PinnedFolder, AnIniValueIsWrittenWithNoScratchFileLeftBesideIt)
{
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\RIMO.ini"), "[Terminal]\r\nLeds=90\r\n"));
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    EXPECT_EQ(SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG"), 0u);
    // Terminal.ini did not exist and is made by the write.
    EXPECT_EQ(SettingsFolder_WriteIniString(chain, "Terminal.ini", "General", "Lang", "FRA"), 0u)
        << "made new";
    chain.Release();
    std::string written = ReadTestFile(Folder.Path("a\\RIMO.ini"));
    EXPECT_NE(written.find("[Terminal]\r\nLeds=90"), std::string::npos) << written;
    EXPECT_NE(written.find("[General]\r\nLang=ENG"), std::string::npos) << written;
    EXPECT_NE(ReadTestFile(Folder.Path("a\\Terminal.ini")).find("Lang=FRA"), std::string::npos);
    auto tree = SnapshotTree(Folder.Path("a"));
    // Three entries: b, RIMO.ini and Terminal.ini; no scratch file is left.
    EXPECT_EQ(tree.size(), 3u) << "b, RIMO.ini and Terminal.ini only";
}

TEST_F(PinnedFolder, AnUnchangedValueLeavesTheFileUntouched)
{
    ASSERT_TRUE(WriteTestFile(Folder.Path("a\\RIMO.ini"), "[General]\r\nLang=ENG\r\n"));
    WIN32_FILE_ATTRIBUTE_DATA before {};
    ASSERT_TRUE(GetFileAttributesExA(Folder.Path("a\\RIMO.ini").c_str(), GetFileExInfoStandard, &before));
    // The pause means a rewrite would give a last-write time different from the first write.
    Sleep(20);
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(Folder.Path(), { "a" }, false), 0u);
    EXPECT_EQ(SettingsFolder_WriteIniString(chain, "RIMO.ini", "General", "Lang", "ENG"), 0u);
    chain.Release();
    WIN32_FILE_ATTRIBUTE_DATA after {};
    ASSERT_TRUE(GetFileAttributesExA(Folder.Path("a\\RIMO.ini").c_str(), GetFileExInfoStandard, &after));
    // An equal last-write time shows that the file was not rewritten for an unchanged value.
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
}

TEST(PinnedFolderPaths, FinalPathsMatchWithoutTheirPrefixOrCase)
{
    struct Case {
        const wchar_t* final;
        const wchar_t* expected;
        bool same;
    };
    const Case cases[] = {
        { L"\\\\?\\C:\\ProgramData\\QUON", L"C:\\ProgramData\\QUON", true },
        { L"\\\\?\\C:\\ProgramData\\quon", L"C:\\PROGRAMDATA\\QUON\\", true },
        { L"\\\\?\\UNC\\server\\share\\QUON", L"\\\\server\\share\\QUON", true },
        { L"\\\\?\\C:\\Elsewhere\\QUON", L"C:\\ProgramData\\QUON", false },
        { L"\\\\?\\C:\\ProgramData\\QUON\\RIMO", L"C:\\ProgramData\\QUON", false },
        { L"", L"", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinnedFolder_SamePath(c.final, c.expected), c.same)
            << std::string(c.final, c.final + wcslen(c.final));
}

// Frees the SID it held before, so a returned pointer is valid only until the next call with the
// same owner. A string that fails to convert gives null.
PSID Sid(const char* text, std::unique_ptr<void, decltype(&LocalFree)>* owner)
{
    PSID sid = nullptr;
    ConvertStringSidToSidA(text, &sid);
    owner->reset(sid);
    return sid;
}

TEST(SettingsFolderOwner, OnlyTheAdministratorsAndTheSystemAreNotForeign)
{
    std::unique_ptr<void, decltype(&LocalFree)> owner(nullptr, &LocalFree);
    struct Case {
        const char* owner;
        bool foreign;
    };
    const Case cases[] = {
        { "S-1-5-32-544", false }, // Administrators
        { "S-1-5-18", false }, // LocalSystem
        { "S-1-5-21-1-2-3-1001", true }, // a user, also the one the installer runs as
        { "S-1-5-32-545", true }, // Users
        { "S-1-1-0", true }, // Everyone
    };
    // One owner is reused across the cases, so each call frees the SID of the case before.
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFolderAcl_IsForeignOwner(Sid(c.owner, &owner)), c.foreign) << c.owner;
    // No SID counts as a foreign owner.
    EXPECT_TRUE(SettingsFolderAcl_IsForeignOwner(nullptr));
}

TEST(SettingsFolderOwner, TheReclaimedDescriptorGivesUsersNoWriteAccess)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        kSettingsFolderAdminSddl, SDDL_REVISION_1, &descriptor, nullptr));
    std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl);
    PSID users = nullptr;
    std::unique_ptr<void, decltype(&LocalFree)> usersOwned(nullptr, &LocalFree);
    users = Sid("S-1-5-32-545", &usersOwned);
    // Every ACE for Users must grant none of the rights to write, append, delete, delete children
    // or change the DACL.
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        if (EqualSid(&ace->SidStart, users)) {
            EXPECT_EQ(
                ace->Mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | FILE_DELETE_CHILD | WRITE_DAC),
                0u);
        }
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    // A protected DACL takes no entries from the parent folder.
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the parent";
}

} // namespace
