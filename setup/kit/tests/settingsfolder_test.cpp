/*
 * Tests the settings-folder helpers: the DACLs computed for the maker folder and the product
 * folder, INI reads and writes through a held PinnedFolderChain, the choice and the open used to
 * take a folder back, and how scratch files are recognised and removed. DACLs are compared as
 * text. Dacl parses an SDDL string into a native ACL, a make function writes its result into a
 * SysUtilBuffer, and AclText turns each entry into type, inheritance flags, mask and SID, so a
 * whole list compares with EXPECT_EQ and prints readably on failure. Tests that need a link skip,
 * or drop their link case, where no link can be made.
 */
#include "appsetupiniutil.h"
#include "bcinifileutila.h"
#include "folderswaprace.h"
#include "settingsfolderaclutil.h"
#include "settingsfolderutil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "testfolder.h"
#include "testlink.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using LocalPointer = std::unique_ptr<void, decltype(&LocalFree)>;

// Returns the string form of a SID, or "(no SID)" when the conversion fails.
std::string SidText(PSID sid)
{
    char* text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text))
        return "(no SID)";
    // owned releases the buffer through LocalFree when the function returns. The return value is
    // built from text before locals are destroyed, so the copy is taken before the free.
    LocalPointer owned(text, &LocalFree);
    return text;
}

// Appends the letters in the fixed order OI, CI, IO, ID, which is the order the expected strings
// use. For example, object-inherit, container-inherit and inherited together give "OICIID". Any
// other flag bits are dropped.
std::string FlagsText(BYTE flags)
{
    std::string text;
    if (flags & OBJECT_INHERIT_ACE)
        text += "OI";
    if (flags & CONTAINER_INHERIT_ACE)
        text += "CI";
    if (flags & INHERIT_ONLY_ACE)
        text += "IO";
    if (flags & INHERITED_ACE)
        text += "ID";
    return text;
}

// Each entry as "A;OICI;0x1f01ff;S-1-5-18" (D for deny), in DACL order.
std::vector<std::string> AclText(const SysUtilBuffer& dacl)
{
    std::vector<std::string> text;
    // GetAce takes a non-const PACL, which is why the cast is needed. The loop runs over AceCount
    // entries of the buffer.
    auto* acl = reinterpret_cast<PACL>(const_cast<uint8_t*>(dacl.data()));
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        // An entry that cannot be fetched still gets a placeholder, so the list keeps one string
        // per AceCount.
        if (!GetAce(acl, i, &ace)) {
            text.push_back("(unreadable)");
            continue;
        }
        // Every entry is read through the ACCESS_ALLOWED_ACE layout. An access-denied ACE has its
        // header, mask and SidStart at the same offsets, so deny entries print the same way. Any
        // other type is marked "?".
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        char mask[16] = {};
        // "0x" plus at most eight lower-case hex digits and the NUL fit in 16 bytes.
        snprintf(mask, sizeof(mask), "0x%lx", static_cast<unsigned long>(entry->Mask));
        const char* type = entry->Header.AceType == ACCESS_ALLOWED_ACE_TYPE ? "A"
            : entry->Header.AceType == ACCESS_DENIED_ACE_TYPE               ? "D"
                                                                            : "?";
        text.push_back(std::string(type) + ";" + FlagsText(entry->Header.AceFlags) + ";" + mask + ";"
            + SidText(&entry->SidStart));
    }
    return text;
}

// The DACL of an SDDL text ("D:..."); null for "D:NO_ACCESS_CONTROL".
struct Dacl {
    // Acl points into the descriptor that Owned keeps alive, so Acl is usable only while this Dacl
    // lives. "D:" gives a present DACL with no entries, unlike the null DACL of NO_ACCESS_CONTROL.
    explicit Dacl(const char* sddl)
        : Owned(nullptr, &LocalFree)
    {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        Parsed = ConvertStringSecurityDescriptorToSecurityDescriptorA(
                     sddl, SDDL_REVISION_1, &descriptor, nullptr)
            != FALSE;
        // Owned takes the descriptor even when parsing failed; in that case it stays null.
        Owned.reset(descriptor);
        BOOL present = FALSE, defaulted = FALSE;
        // present is not consulted: Acl, null or not, goes straight to the make function, so a
        // missing DACL reaches it as null.
        if (Parsed)
            GetSecurityDescriptorDacl(descriptor, &present, &Acl, &defaulted);
    }
    bool Parsed = false;
    PACL Acl = nullptr;
    LocalPointer Owned;
};

const char kSystem[] = "S-1-5-18";
const char kAdmins[] = "S-1-5-32-544";
const char kUsers[] = "S-1-5-32-545";
const char kEveryone[] = "S-1-1-0";
const char kUser[] = "S-1-5-21-1-2-3-1001";

// Builds an expected entry in the form AclText produces. For example, Entry("A", "", "0x1200a9",
// kUsers) is "A;;0x1200a9;S-1-5-32-545".
std::string Entry(const char* type, const char* flags, const char* mask, const char* sid)
{
    return std::string(type) + ";" + flags + ";" + mask + ";" + sid;
}

// One scenario: a label printed on failure, the folder's current DACL as SDDL, and the entries the
// make function must produce, in order.
struct DaclCase {
    const char* name;
    const char* current;
    std::vector<std::string> expected;
};

// Compares the whole entry list, so order, flags and masks all count. A failed ASSERT on a bad
// SDDL or a non-zero result returns from ExpectDacls, and the later cases in the list go
// unchecked.
void ExpectDacls(DWORD (*make)(PACL, SysUtilBuffer&), const std::vector<DaclCase>& cases)
{
    for (const DaclCase& c : cases) {
        Dacl current(c.current);
        ASSERT_TRUE(current.Parsed) << c.name << ": " << c.current;
        SysUtilBuffer dacl;
        ASSERT_EQ(make(current.Acl, dacl), 0u) << c.name;
        EXPECT_EQ(AclText(dacl), c.expected) << c.name;
    }
}

// ProgramData's entries as a folder made in it inherits them: Users may
// read and create files and folders, a creator owns what it made.
#define PROGRAMDATA_INHERITED                                                                                \
    "(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIIOID;GA;;;CO)(A;OICIID;0x1200a9;;;BU)(A;CIID;0x116;;;BU)"

TEST(SettingsFolderAccess, TheMakerFolderLetsOnlyTheAdministratorsWrite)
{
    const std::vector<std::string> fixed = { Entry("A", "OICI", "0x1f01ff", kSystem),
        Entry("A", "OICI", "0x1f01ff", kAdmins), Entry("A", "OICI", "0x1200a9", kUsers) };
    // Places extra denies ahead of the fixed entries and other trustees' allows after them. In the
    // deny case this gives the Users deny, then the three fixed entries, then Everyone's allow.
    auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), fixed.begin(), fixed.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    // Whatever the input, the three fixed entries come out explicit with OICI and no ID, and
    // inherited ProgramData entries are dropped, not copied. For other trustees: Everyone's FA
    // keeps its OICI but shrinks to 0x1200a9, and the first user's entry stays. The second user's
    // 0x116 entry vanishes, as does a GW-only entry, while GR comes back as 0x120089. Denies
    // against Administrators and SYSTEM are removed; the Users deny stays in front.
    ExpectDacls(SettingsFolderAcl_MakerDacl,
        {
            { "new: nothing of ProgramData stays", "D:AI" PROGRAMDATA_INHERITED, fixed },
            { "upgraded: the old full access of Users goes", "D:AI(A;;GA;;;BU)" PROGRAMDATA_INHERITED,
                fixed },
            { "Users' explicit write and read entries go", "D:(A;CI;0x116;;;BU)(A;OICI;0x1200a9;;;BU)",
                fixed },
            { "the administrators' own entries are replaced", "D:(A;;0x1200a9;;;BA)(A;OICI;FA;;;SY)", fixed },
            { "other trustees keep what only reads",
                "D:(A;OICI;FA;;;WD)(A;;0x1200a9;;;S-1-5-21-1-2-3-1001)(A;;0x116;;;S-1-5-21-1-2-3-1002)",
                with({}, { Entry("A", "OICI", "0x1200a9", kEveryone), Entry("A", "", "0x1200a9", kUser) }) },
            { "generic rights are read as file rights", "D:(A;;GR;;;WD)(A;;GW;;;S-1-5-21-1-2-3-1001)",
                with({}, { Entry("A", "", "0x120089", kEveryone) }) },
            { "denies stay first, except against the administrators",
                "D:(A;;FA;;;WD)(D;OICI;FA;;;BA)(D;;0x116;;;BU)(D;;FA;;;SY)",
                with({ Entry("D", "", "0x116", kUsers) }, { Entry("A", "", "0x1200a9", kEveryone) }) },
            { "no entries at all", "D:", fixed },
            { "no DACL", "D:NO_ACCESS_CONTROL", fixed },
        });
}

TEST(SettingsFolderAccess, TheSettingsFolderLetsUsersWorkInsideButNeverRemoveIt)
{
    // Users get one entry on the folder itself, with no inheritance flags, and one inherit-only
    // full-access entry that reaches only what is created inside.
    const std::vector<std::string> users
        = { Entry("A", "", "0x1200ab", kUsers), Entry("A", "OICIIO", "0x1f01ff", kUsers) };
    // Below the secured maker folder.
    const std::vector<std::string> inherited = { Entry("A", "OICIID", "0x1f01ff", kSystem),
        Entry("A", "OICIID", "0x1f01ff", kAdmins), Entry("A", "OICIID", "0x1200a9", kUsers) };
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b,
                    const std::vector<std::string>& c = {}) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    // Entries a folder inherits from a maker folder secured as in the test above. Where present,
    // they follow the explicit entries unchanged and keep their ID flag.
    const char* below = "(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)";
    // The std::string temporaries last until the end of the full expression, which includes the
    // ExpectDacls call, so the c_str pointers stay valid while the cases run. When a user made the
    // folder, their FA entry comes back reduced to 0x1200a9 with OICI, between Users' entries and
    // the inherited ones.
    ExpectDacls(SettingsFolderAcl_ProductDacl,
        {
            { "new", (std::string("D:AI") + below).c_str(), with(users, inherited) },
            { "upgraded: the old full access of Users is replaced",
                (std::string("D:AI(A;;GA;;;BU)") + below).c_str(), with(users, inherited) },
            { "a user who made the folder keeps reading it",
                (std::string("D:AI(A;OICI;FA;;;S-1-5-21-1-2-3-1001)") + below).c_str(),
                with(users, { Entry("A", "OICI", "0x1200a9", kUser) }, inherited) },
            { "the administrators' explicit entries stay", "D:(A;OICI;FA;;;BA)",
                with(users, { Entry("A", "OICI", "0x1f01ff", kAdmins) }) },
            { "a deny against Users stays, one against the system goes", "D:(D;;0x100;;;BU)(D;OICI;FA;;;SY)",
                with({ Entry("D", "", "0x100", kUsers) }, users) },
        });
}

TEST(SettingsFolderAccess, UsersMaySeeAndFillTheSettingsFolderButNotDeleteOrResecureIt)
{
    Dacl users(kSettingsFolderUsersSddl);
    ASSERT_TRUE(users.Parsed && users.Acl);
    ASSERT_EQ(users.Acl->AceCount, 2u);
    ACCESS_MASK onFolder = 0;
    ACCESS_MASK onChildren = 0;
    // Entries are split by INHERIT_ONLY_ACE: inherit-only masks count for the children, all others
    // for the folder itself.
    for (DWORD i = 0; i < users.Acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(users.Acl, i, reinterpret_cast<void**>(&ace)));
        if (ace->Header.AceFlags & INHERIT_ONLY_ACE)
            onChildren |= ace->Mask;
        else
            onFolder |= ace->Mask;
    }
    // On the folder, Users must keep every needed right and hold none of the barred ones: deleting
    // or resecuring the folder, deleting what is inside, adding subfolders or changing its
    // attributes.
    const ACCESS_MASK needed = FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
    const ACCESS_MASK barred = DELETE | WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | FILE_ADD_SUBDIRECTORY
        | FILE_WRITE_ATTRIBUTES;
    EXPECT_EQ(onFolder & needed, needed);
    EXPECT_EQ(onFolder & barred, 0u);
    // The children's mask must equal FILE_ALL_ACCESS exactly, neither less nor more.
    EXPECT_EQ(onChildren, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
}

// Chain is declared after the two folders, so it is destroyed first and lets go of Folder before
// the TestFolder members are destroyed.
class SettingsFolderRead : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Chain.Open(Folder.Path(), {}, false), 0u); }

    TestFolder Folder;
    TestFolder Outside;
    PinnedFolderChain Chain;
};

TEST_F(SettingsFolderRead, AValueIsReadThroughTheHeldFolder)
{
    ASSERT_TRUE(WriteTestFile(Folder.Path("RIMO.ini"), "[General]\r\nLang = DEU\r\n"));
    std::string value = "default";
    EXPECT_EQ(SettingsFolder_ReadIniString(Chain, "RIMO.ini", "General", "Lang", &value), 0u);
    EXPECT_EQ(value, "DEU");
    value = "default";
    // value is written only when the key is found, so the caller's default survives a missing key.
    EXPECT_EQ(SettingsFolder_ReadIniString(Chain, "RIMO.ini", "General", "Brightness", &value), 0u);
    EXPECT_EQ(value, "default") << "a missing key keeps the default";
    EXPECT_EQ(SettingsFolder_ReadIniString(Chain, "Terminal.ini", "General", "Lang", &value),
        static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(FileExists(Folder.Path("Terminal.ini"))) << "a read makes nothing";
}

TEST_F(SettingsFolderRead, ALinkedFileIsNotRead)
{
    ASSERT_TRUE(WriteTestFile(Outside.Path("secret.ini"), "[General]\r\nLang=DEU\r\n"));
    TestLink link(Outside.Path("secret.ini"), Folder.Path("RIMO.ini"));
    if (!link.Made())
        GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
    std::string value = "default";
    // The link at RIMO.ini is refused with kPinnedFolderLinkRefused, and value stays untouched, so
    // nothing of the target reaches the caller.
    EXPECT_EQ(
        SettingsFolder_ReadIniString(Chain, "RIMO.ini", "General", "Lang", &value), kPinnedFolderLinkRefused);
    EXPECT_EQ(value, "default");
}

TEST_F(SettingsFolderRead, AHardLinkedFileIsNotRead)
{
    ASSERT_TRUE(WriteTestFile(Outside.Path("shared.ini"), "[General]\r\nLang=DEU\r\n"));
    if (!CreateHardLinkA(Folder.Path("RIMO.ini").c_str(), Outside.Path("shared.ini").c_str(), nullptr))
        GTEST_SKIP() << "no hard link can be made here (" << GetLastError() << ")";
    std::string value = "default";
    // No reparse point is involved here. The file is refused only because shared.ini outside names
    // the same data too, and value keeps its default.
    EXPECT_EQ(SettingsFolder_ReadIniString(Chain, "RIMO.ini", "General", "Lang", &value),
        static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
    EXPECT_EQ(value, "default");
}

// A RIMO.ini saved as "Unicode" in a text editor, a name in it that the ANSI
// code page lacks: the language is read and written in the file's own
// encoding, every character kept, and the tray application reads it. Saved
// without its mark, it gains the mark, so that the profile API reads it too.
TEST_F(SettingsFolderRead, AUnicodeFileIsReadAndWrittenInItsOwnEncoding)
{
    const struct {
        const char* what;
        std::wstring before, after;
        const char* stored;
    } cases[] = {
        { "Lang stored", L"; \u4E2D\u6587\r\n[General]\r\nLang=FRA\r\nBrightness=80\r\n",
            L"; \u4E2D\u6587\r\n[General]\r\nLang=ENG\r\nBrightness=80\r\n", "FRA" },
        { "no Lang yet", L"[T\u4E2D]\r\nIsStart=TRUE\r\n",
            L"[T\u4E2D]\r\nIsStart=TRUE\r\n[General]\r\nLang=ENG\r\n", "" },
    };
    // Each case runs four ways: with and without the byte-order mark, little- and big-endian.
    // substr(2) drops the two-byte mark. The expected bytes are always marked, so the write must
    // restore the mark. In the second case there is no [General] section, so the read gives "" and
    // the write appends the section at the end.
    for (bool marked : { true, false }) {
        for (bool bigEndian : { false, true }) {
            for (const auto& c : cases) {
                SCOPED_TRACE(
                    std::string(c.what) + (bigEndian ? ", big-endian" : "") + (marked ? "" : ", no mark"));
                ASSERT_TRUE(WriteTestFile(
                    Folder.Path("RIMO.ini"), Utf16TestBytes(c.before, bigEndian).substr(marked ? 0 : 2)));
                std::string value;
                EXPECT_EQ(SettingsFolder_ReadIniString(Chain, "RIMO.ini", "General", "Lang", &value), 0u);
                EXPECT_EQ(value, c.stored);
                EXPECT_EQ(SettingsFolder_WriteIniString(Chain, "RIMO.ini", "General", "Lang", "ENG"), 0u);
                EXPECT_EQ(ReadTestFile(Folder.Path("RIMO.ini")), Utf16TestBytes(c.after, bigEndian));
                // BcIniFile_ReadString takes a path, not the chain, so this checks the file as a
                // reader outside the held folder sees it.
                EXPECT_EQ(BcIniFile_ReadString(Folder.Path("RIMO.ini"), "General", "Lang", ""), "ENG")
                    << "as the tray application reads it";
            }
        }
    }
}

// A file that reads only with its lines cut (UTF-16 without a mark and a
// NUL inside) stays as it is; the write says the language was not stored.
TEST_F(SettingsFolderRead, AFileThatReadsOnlyCutIsNotRewritten)
{
    // substr(2) drops the mark. The file is that text twice, joined by two zero bytes, which form
    // a UTF-16 NUL character.
    const std::string text = Utf16TestBytes(L"[General]\r\nLang=de\r\nName=\u0416\u0443\u043A\r\n").substr(2);
    const std::string bytes = text + std::string(2, '\0') + text;
    ASSERT_TRUE(WriteTestFile(Folder.Path("RIMO.ini"), bytes));
    // The write refuses with ERROR_INVALID_DATA. The checks below make sure the bytes are
    // unchanged and that no scratch copy is left beside the file.
    EXPECT_EQ(SettingsFolder_WriteIniString(Chain, "RIMO.ini", "General", "Lang", "ENG"),
        static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_TRUE(ReadTestFile(Folder.Path("RIMO.ini")) == bytes) << "the file as it was";
    EXPECT_EQ(SnapshotTree(Folder.Path()).size(), 1u) << "RIMO.ini alone";
}

TEST(SettingsFolderReclaim, OnlyAFolderThatRefusesTheAdministratorsIsTakenBack)
{
    struct Case {
        DWORD openError;
        bool reclaim;
    };
    const Case cases[] = {
        { ERROR_ACCESS_DENIED, true },
        { 0, false },
        { ERROR_FILE_NOT_FOUND, false },
        { ERROR_SHARING_VIOLATION, false },
        { kPinnedFolderLinkRefused, false },
        { ERROR_DIRECTORY, false },
    };
    // Only ERROR_ACCESS_DENIED from opening the folder leads to a take-back. Success, a missing
    // folder, a sharing violation, a refused link and a non-folder do not.
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFolderAcl_NeedsReclaim(c.openError), c.reclaim) << c.openError;
}

// Wine grants every open (it keeps no descriptor), so what it shows is the
// open the take-back uses: one plain folder name below the held folder,
// never a link, with WRITE_OWNER alone, and the owner written through it.
TEST(SettingsFolderReclaim, TheTakeBackOpensOnlyThePlainFolderBelowTheHeldOne)
{
    TestFolder folder;
    TestFolder outside;
    ASSERT_TRUE(CreateDirectoryA(folder.Path("QUON").c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(folder.Path("file"), "x"));
    std::unique_ptr<TestLink> link = std::make_unique<TestLink>(outside.Path(), folder.Path("linked"));
    struct Case {
        const char* name;
        DWORD error;
    };
    // Each name tests one rule of the open. A trailing dot or a backslash gives
    // ERROR_INVALID_NAME, so only one plain name component below the held folder passes. A file
    // gives ERROR_DIRECTORY.
    std::vector<Case> cases = {
        { "QUON", 0 },
        { "missing", ERROR_FILE_NOT_FOUND },
        { "file", ERROR_DIRECTORY },
        { "QUON.", ERROR_INVALID_NAME },
        { "QUON\\RIMO", ERROR_INVALID_NAME },
    };
    // The linked case is added only when the link was made, so the other cases still run where
    // links are unavailable.
    if (link->Made())
        cases.push_back({ "linked", kPinnedFolderLinkRefused });
    PinnedFolderChain chain;
    ASSERT_EQ(chain.Open(folder.Path(), {}, false), 0u);
    // privilege is declared before the loop, so it lives across every open and every ownership
    // change below.
    SettingsFolderAclOwnershipPrivilege privilege;
    EXPECT_TRUE(privilege.Enabled()) << "an administrator's token holds the privilege";
    for (const Case& c : cases) {
        ScopedHandle opened;
        EXPECT_EQ(PinnedFolder_OpenChildForSecurity(chain, c.name, WRITE_OWNER, &opened), c.error) << c.name;
        EXPECT_EQ(opened.IsValid(), c.error == 0) << c.name;
        if (opened.IsValid()) {
            EXPECT_EQ(SettingsFolderAcl_TakeOwnership(opened.Get()), 0u) << c.name;
        }
    }
    // outside must stay empty: nothing was made through the link into it.
    EXPECT_TRUE(SnapshotTree(outside.Path()).empty());
}

TEST(SettingsFolderScratch, OnlyTheTrayApplicationsScratchPatternIsItsScratchName)
{
    struct Case {
        const wchar_t* name;
        bool scratch;
    };
    // Per these cases, the pattern is "ini", one to four hex digits and ".tmp", matched
    // case-insensitively against the whole name. Five digits, no digits, non-hex letters, a space,
    // a prefix or an extra suffix all fail.
    const Case cases[] = {
        { L"ini1A2B.tmp", true },
        { L"ini0.tmp", true },
        { L"inife.tmp", true },
        { L"INI12AB.TMP", true },
        { L"ini.tmp", false },
        { L"ini12345.tmp", false },
        { L"iniXYZ.tmp", false },
        { L"ini1A2B.tmp.bak", false },
        { L"xini1A2B.tmp", false },
        { L"ini1A2B.ini", false },
        { L"Terminal.ini", false },
        { L"ini 1A.tmp", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFolder_IsAppScratchName(c.name), c.scratch)
            << std::string(c.name, c.name + wcslen(c.name));
}

// Sorted names, so lists of entries compare regardless of the order SnapshotTree returns them in.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : SnapshotTree(folder))
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

// A SAVE of the tray application cut short leaves its scratch copy, and a
// crash of the installer its own: the uninstall's settings step removes
// both kinds and nothing else, so the folders can go.
TEST(SettingsFolderScratch, TheUninstallStepRemovesTheScratchFilesACrashLeft)
{
    const std::string settings = AppSetupIni_GetProductFolder("RIMO");
    FolderRemovedUnlessFound removed(AppSetupIni_GetQuonFolder());
    ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
    // What an earlier program of the prefix left there (the guide's copy,
    // say) is no scratch file either and stays.
    std::vector<std::string> kept = { "ini1.tmp\\", "ini12345.tmp", "keep.ini", "notes.tmp" };
    // Anything already in the product folder that is neither a scratch name nor one of the two
    // settings files joins kept, because the step must leave it. "ini1.tmp\\" is the folder made
    // below, listed with its trailing backslash.
    for (const std::string& name : Names(settings))
        if (!SettingsFolder_IsAppScratchName(std::wstring(name.begin(), name.end())) && name != "RIMO.ini"
            && name != "Terminal.ini" && std::find(kept.begin(), kept.end(), name) == kept.end())
            kept.push_back(name);
    std::sort(kept.begin(), kept.end());
    TestFolder outside;
    ASSERT_TRUE(WriteTestFile(outside.Path("theirs.tmp"), "theirs"));
    char made[MAX_PATH] = {};
    // With unique 0, GetTempFileNameA creates an empty file named with the "ini" prefix, up to
    // four hex digits and ".tmp". That name must pass the pattern check.
    ASSERT_NE(GetTempFileNameA(settings.c_str(), "ini", 0, made), 0u) << GetLastError();
    // Strips the folder path and its backslash, leaving the bare file name.
    const std::string tray = std::string(made).substr(settings.size() + 1);
    ASSERT_TRUE(SettingsFolder_IsAppScratchName(std::wstring(tray.begin(), tray.end()))) << tray;
    // INI1A2B.TMP and the ~setup- name are the two kinds of scratch file. ini12345.tmp, notes.tmp
    // and keep.ini look close to the pattern but must survive.
    for (const char* name : { "RIMO.ini", "Terminal.ini", "INI1A2B.TMP",
             "~setup-0123456789abcdef0123456789abcdef.tmp", "ini12345.tmp", "notes.tmp", "keep.ini" })
        ASSERT_TRUE(WriteTestFile(settings + "\\" + name, "x")) << name;
    ASSERT_TRUE(CreateDirectoryA((settings + "\\ini1.tmp").c_str(), nullptr));
    TestLink link(outside.Path("theirs.tmp"), settings + "\\ini2.tmp");

    // Only the two named settings files and names matching either scratch pattern may go. The
    // ini1.tmp folder must stay even though its name matches.
    SettingsFolder_DeleteFiles({ "RIMO.ini", "Terminal.ini" });
    std::vector<std::string> left = Names(settings);
    // A link is deleted as the link where the platform opens it so; Wine follows it, and it is refused.
    left.erase(std::remove(left.begin(), left.end(), "ini2.tmp"), left.end());
    EXPECT_EQ(left, kept) << "only the scratch pattern goes";
    EXPECT_EQ(ReadTestFile(outside.Path("theirs.tmp")), "theirs") << "a link's target stays";
    RemoveTestTree(settings);
}

} // namespace
