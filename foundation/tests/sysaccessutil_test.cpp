/*
 * Tests for the account and access-control helpers: SID lookup, building a DACL that grants an
 * account, carrying DACL control flags over, granting file access, and enabling privileges in the
 * process token. The Accounts fixture builds ACLs from readable Entry records with MakeAcl and
 * reads them back with Entries. Expected and actual DACLs therefore compare as lists of type,
 * flags, mask and SID text. The privilege tests change the process token, need a token that holds
 * the tested privilege, and leave it disabled at the end.
 */
#include "sysaccessutil.h"
#include "syslibtable.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Sid = std::vector<uint8_t>;

Sid WellKnown(WELL_KNOWN_SID_TYPE type)
{
    // Starts with the largest possible SID size, then trims to the size CreateWellKnownSid
    // reports. A failure gives an empty vector.
    Sid sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

std::string SidText(PSID sid)
{
    char* text = nullptr;
    // ConvertSidToStringSidA allocates the text with LocalAlloc, hence the LocalFree. "?" marks a
    // SID that cannot be converted.
    if (!ConvertSidToStringSidA(sid, &text))
        return "?";
    std::string result = text;
    LocalFree(text);
    return result;
}

constexpr BYTE kCallbackAllowed = 9; // ACCESS_ALLOWED_CALLBACK_ACE_TYPE

struct Entry {
    BYTE type;
    BYTE flags;
    DWORD mask;
    std::string sid; // text form, for readable failures

    bool operator==(const Entry& other) const
    {
        return type == other.type && flags == other.flags && mask == other.mask && sid == other.sid;
    }
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{type " << int(e.type) << " flags " << int(e.flags) << " mask " << std::hex << e.mask
               << std::dec << " " << e.sid << "}";
}

class Accounts : public testing::Test {
protected:
    Sid Users = WellKnown(WinBuiltinUsersSid);
    Sid Admins = WellKnown(WinBuiltinAdministratorsSid);
    Sid World = WellKnown(WinWorldSid);
    Sid System = WellKnown(WinLocalSystemSid);

    // The Win32 SID functions take a non-const PSID, hence the const_cast; the data is only read.
    std::string Text(const Sid& sid) { return SidText(const_cast<uint8_t*>(sid.data())); }

    Entry Allow(const Sid& sid, DWORD mask, BYTE flags = 0)
    {
        return { ACCESS_ALLOWED_ACE_TYPE, flags, mask, Text(sid) };
    }
    Entry Deny(const Sid& sid, DWORD mask, BYTE flags = 0)
    {
        return { ACCESS_DENIED_ACE_TYPE, flags, mask, Text(sid) };
    }
    Entry Callback(const Sid& sid, DWORD mask) { return { kCallbackAllowed, 0, mask, Text(sid) }; }
    Entry NewUsers() { return Allow(Users, GENERIC_ALL); }

    // Maps SID text back to one of the four fixture SIDs. Any other text falls back to Users.
    const Sid& SidOf(const std::string& text)
    {
        for (const Sid* sid : { &Users, &Admins, &World, &System })
            if (Text(*sid) == text)
                return *sid;
        return Users;
    }

    // An ACL holding the entries, in order.
    std::vector<uint8_t> MakeAcl(const std::vector<Entry>& entries)
    {
        std::vector<uint8_t> acl(1024);
        EXPECT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl.data()), 1024, ACL_REVISION));
        for (const Entry& e : entries)
            EXPECT_TRUE(AddEntry(reinterpret_cast<PACL>(acl.data()), e)) << e;
        return acl;
    }

    bool AddEntry(PACL acl, const Entry& e)
    {
        PSID sid = const_cast<uint8_t*>(SidOf(e.sid).data());
        if (e.type == ACCESS_ALLOWED_ACE_TYPE)
            return AddAccessAllowedAceEx(acl, ACL_REVISION, e.flags, e.mask, sid);
        if (e.type == ACCESS_DENIED_ACE_TYPE)
            return AddAccessDeniedAceEx(acl, ACL_REVISION, e.flags, e.mask, sid);
        // Same layout as an allow entry, plus application data after the SID.
        DWORD sidLength = GetLengthSid(sid);
        // The entry is 8 bytes of header and mask, then the SID, then 4 filler bytes of 0xAB as
        // application data. AceSize counts all of them.
        std::vector<uint8_t> ace(8 + sidLength + 4, 0xAB);
        auto* header = reinterpret_cast<ACE_HEADER*>(ace.data());
        header->AceType = e.type;
        header->AceFlags = e.flags;
        header->AceSize = static_cast<WORD>(ace.size());
        *reinterpret_cast<DWORD*>(ace.data() + 4) = e.mask;
        CopySid(sidLength, ace.data() + 8, sid);
        // MAXDWORD as the start index appends the entry after those already in the ACL, which
        // keeps the listed order.
        return AddAce(acl, ACL_REVISION, MAXDWORD, ace.data(), static_cast<DWORD>(ace.size()));
    }

    static std::vector<Entry> Entries(const std::vector<uint8_t>& buffer)
    {
        std::vector<Entry> entries;
        auto* acl = reinterpret_cast<PACL>(const_cast<uint8_t*>(buffer.data()));
        // Every entry is read as ACCESS_ALLOWED_ACE. Allow, deny and the callback type share the
        // header, mask and SidStart layout used here.
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* raw = nullptr;
            if (!GetAce(acl, i, &raw))
                break;
            auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
            entries.push_back(
                { ace->Header.AceType, ace->Header.AceFlags, ace->Mask, SidText(&ace->SidStart) });
        }
        return entries;
    }

    std::vector<Entry> Build(const std::vector<Entry>& old)
    {
        std::vector<uint8_t> oldAcl = MakeAcl(old);
        std::vector<uint8_t> newAcl;
        // Grants GENERIC_ALL to Users over the old ACL, and expects error code 0 and a valid new
        // ACL.
        EXPECT_EQ(
            SysUtil_BuildDacl(reinterpret_cast<PACL>(oldAcl.data()), Users.data(), GENERIC_ALL, newAcl), 0u);
        EXPECT_TRUE(IsValidAcl(reinterpret_cast<PACL>(newAcl.data())));
        return Entries(newAcl);
    }
};

TEST_F(Accounts, LookupOfUsersGivesTheBuiltinGroup)
{
    Sid sid;
    ASSERT_EQ(SysUtil_GetAccountSid("users", sid), 0u);
    EXPECT_TRUE(EqualSid(sid.data(), Users.data()));
    EXPECT_EQ(SysUtil_GetAccountSid("no such account rimo", sid), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

TEST_F(Accounts, BuildDaclReplacesExplicitEntriesAndKeepsTheOrder)
{
    constexpr BYTE kInherited = INHERITED_ACE;
    constexpr BYTE kInheritable = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    struct Case {
        const char* what;
        std::vector<Entry> old;
        std::vector<Entry> expected;
    };
    // The first case shows the rule. Explicit Users entries, the deny and the inheritable allow,
    // are dropped, and other explicit entries keep their order. The new Users entry goes after
    // them and before the first inherited entry, and inherited entries are kept, even those for
    // Users.
    const Case cases[] = {
        { "explicit allow and deny of users, others around them",
            { Allow(Admins, GENERIC_ALL), Deny(Users, GENERIC_WRITE), Allow(World, GENERIC_READ),
                Allow(Users, GENERIC_READ, kInheritable), Allow(System, GENERIC_ALL, kInherited),
                Allow(Users, GENERIC_READ, kInherited) },
            { Allow(Admins, GENERIC_ALL), Allow(World, GENERIC_READ), NewUsers(),
                Allow(System, GENERIC_ALL, kInherited), Allow(Users, GENERIC_READ, kInherited) } },
        { "only inherited entries",
            { Allow(System, GENERIC_ALL, kInherited), Deny(Users, GENERIC_WRITE, kInherited) },
            { NewUsers(), Allow(System, GENERIC_ALL, kInherited), Deny(Users, GENERIC_WRITE, kInherited) } },
        { "empty DACL", {}, { NewUsers() } },
        { "explicit entries after an inherited one stay where they were",
            { Allow(System, GENERIC_ALL, kInherited), Allow(Users, GENERIC_READ) },
            { NewUsers(), Allow(System, GENERIC_ALL, kInherited), Allow(Users, GENERIC_READ) } },
        { "other entry types are copied, not compared",
            { Callback(Users, GENERIC_READ), Allow(Users, GENERIC_READ) },
            { Callback(Users, GENERIC_READ), NewUsers() } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Build(c.old), c.expected);
    }
}

TEST_F(Accounts, BuildDaclWithoutOldDaclGivesTheSingleEntry)
{
    std::vector<uint8_t> acl;
    // With no old DACL, the result holds only the granted entry.
    ASSERT_EQ(SysUtil_BuildDacl(nullptr, Users.data(), GENERIC_ALL, acl), 0u);
    EXPECT_EQ(Entries(acl), std::vector<Entry> { NewUsers() });
}

TEST_F(Accounts, GrantingTwiceGivesTheSameDacl)
{
    std::vector<uint8_t> old = MakeAcl({ Allow(Admins, GENERIC_ALL), Deny(Users, GENERIC_WRITE),
        Allow(System, GENERIC_ALL, INHERITED_ACE) });
    std::vector<uint8_t> once, twice;
    ASSERT_EQ(SysUtil_BuildDacl(reinterpret_cast<PACL>(old.data()), Users.data(), GENERIC_ALL, once), 0u);
    // The first result is fed back in. Its Users entry is explicit, so it is replaced by an equal
    // one and both lists must match.
    ASSERT_EQ(SysUtil_BuildDacl(reinterpret_cast<PACL>(once.data()), Users.data(), GENERIC_ALL, twice), 0u);
    EXPECT_EQ(Entries(twice), Entries(once));
}

SECURITY_DESCRIPTOR_CONTROL ControlOf(PSECURITY_DESCRIPTOR descriptor)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // Only the three inheritance bits are kept for comparison, so any other control bits the call
    // sets do not matter.
    return control & (SE_DACL_AUTO_INHERITED | SE_DACL_AUTO_INHERIT_REQ | SE_DACL_PROTECTED);
}

TEST(DaclControl, CarriesInheritanceStateOver)
{
    struct Case {
        SECURITY_DESCRIPTOR_CONTROL old;
        SECURITY_DESCRIPTOR_CONTROL expected;
    };
    // AUTO_INHERITED is copied and gains AUTO_INHERIT_REQ, and PROTECTED alone is copied. With
    // both set, PROTECTED is dropped and the result is AUTO_INHERITED plus AUTO_INHERIT_REQ.
    const Case cases[] = {
        { 0, 0 },
        { SE_DACL_AUTO_INHERITED, SE_DACL_AUTO_INHERITED | SE_DACL_AUTO_INHERIT_REQ },
        { SE_DACL_PROTECTED, SE_DACL_PROTECTED },
        { SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED, SE_DACL_AUTO_INHERITED | SE_DACL_AUTO_INHERIT_REQ },
    };
    for (const Case& c : cases) {
        SECURITY_DESCRIPTOR oldDescriptor {}, newDescriptor {};
        InitializeSecurityDescriptor(&oldDescriptor, SECURITY_DESCRIPTOR_REVISION);
        InitializeSecurityDescriptor(&newDescriptor, SECURITY_DESCRIPTOR_REVISION);
        if (c.old) {
            ASSERT_TRUE(SetSecurityDescriptorControl(&oldDescriptor, c.old, c.old));
        }
        EXPECT_EQ(SysUtil_CopyDaclControl(&oldDescriptor, &newDescriptor), 0u);
        EXPECT_EQ(ControlOf(&newDescriptor), c.expected) << "old control " << std::hex << c.old;
    }
}

TEST(DaclControl, MissingControlFunctionIsAFailure)
{
    SysLibTable& table = SysLib_Table(SysLibId::Advapi32);
    // The table is filled before the slot for SetSecurityDescriptorControl is cleared, so
    // CopyDaclControl finds that function missing.
    ASSERT_TRUE(SysLibTable_Ensure(table));
    FARPROC saved = table.Entries[kAdvSetSecurityDescriptorControl];
    table.Entries[kAdvSetSecurityDescriptorControl] = nullptr;
    SECURITY_DESCRIPTOR oldDescriptor {}, newDescriptor {};
    InitializeSecurityDescriptor(&oldDescriptor, SECURITY_DESCRIPTOR_REVISION);
    InitializeSecurityDescriptor(&newDescriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorControl(&oldDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    DWORD result = SysUtil_CopyDaclControl(&oldDescriptor, &newDescriptor);
    // The slot is restored right after the one call and before any expectation, so other tests see
    // the function again.
    table.Entries[kAdvSetSecurityDescriptorControl] = saved;
    EXPECT_EQ(result, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

// Wine keeps no Users entry written this way, so only the results are checked.
TEST(GrantUsersFullAccess, ReportsEachOutcome)
{
    TestFolder folder;
    std::string file = folder.Path("settings.ini");
    ASSERT_TRUE(WriteTestFile(file, "[General]\r\n"));
    // Granting twice succeeds both times, and a path ending in a backslash names the folder
    // itself.
    EXPECT_EQ(SysUtil_GrantUsersFullAccess(file.c_str()), 0u);
    EXPECT_EQ(SysUtil_GrantUsersFullAccess(file.c_str()), 0u) << "second grant";
    EXPECT_EQ(SysUtil_GrantUsersFullAccess((folder.Path() + "\\").c_str()), 0u);
    // A missing file gives ERROR_FILE_NOT_FOUND, and an unknown account name gives
    // ERROR_NONE_MAPPED.
    EXPECT_EQ(SysUtil_GrantUsersFullAccess(folder.Path("missing.ini").c_str()),
        static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(SysUtil_GrantFileAccess(file.c_str(), "no such account rimo", GENERIC_ALL),
        static_cast<DWORD>(ERROR_NONE_MAPPED));

    std::string planted = folder.Path("planted.ini");
    ASSERT_TRUE(CreateHardLinkA(planted.c_str(), file.c_str(), nullptr));
    // Once the file has a second hard link, a grant through the new name is refused with
    // ERROR_TOO_MANY_LINKS.
    EXPECT_EQ(SysUtil_GrantUsersFullAccess(planted.c_str()), static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
}

std::map<std::string, DWORD> PrivilegeStates()
{
    std::map<std::string, DWORD> states;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return states;
    DWORD size = 0;
    // The first call, with no buffer, only learns the size needed; its failure is expected.
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<uint8_t> buffer(size);
    if (GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
        auto* privileges = reinterpret_cast<TOKEN_PRIVILEGES*>(buffer.data());
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            char name[128] = {};
            DWORD length = sizeof(name);
            // A privilege whose name cannot be looked up is left out of the map.
            if (LookupPrivilegeNameA(nullptr, &privileges->Privileges[i].Luid, name, &length))
                states[name] = privileges->Privileges[i].Attributes;
        }
    }
    CloseHandle(token);
    return states;
}

TEST(Privileges, EnablesWhatTheTokenHolds)
{
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    // An unknown name fails. SeShutdownPrivilege is disabled first, so the checks below can show
    // EnableAllPrivileges turning it on.
    EXPECT_FALSE(SysUtil_SetPrivilege(token, "SeNoSuchPrivilege", SE_PRIVILEGE_ENABLED));
    ASSERT_TRUE(SysUtil_SetPrivilege(token, "SeShutdownPrivilege", 0));
    CloseHandle(token);
    std::map<std::string, DWORD> before = PrivilegeStates();
    ASSERT_TRUE(before.count("SeShutdownPrivilege")) << "the token holds no shutdown privilege";
    EXPECT_EQ(before["SeShutdownPrivilege"] & SE_PRIVILEGE_ENABLED, 0u);

    EXPECT_TRUE(SysUtil_EnableAllPrivileges());
    const std::set<std::string> listed = {
        "SeShutdownPrivilege",
        "SeBackupPrivilege",
        "SeRestorePrivilege",
        "SeDebugPrivilege",
        "SeChangeNotifyPrivilege",
        "SeSecurityPrivilege",
        "SeTakeOwnershipPrivilege",
        "SeLoadDriverPrivilege",
    };
    // Only privileges that are both in the listed set and held by the token are checked; any other
    // privilege's state is not examined.
    for (const auto& [name, attributes] : PrivilegeStates()) {
        if (listed.count(name)) {
            EXPECT_NE(attributes & SE_PRIVILEGE_ENABLED, 0u) << name;
        }
    }
}

bool IsEnabled(const char* name)
{
    std::map<std::string, DWORD> states = PrivilegeStates();
    // A privilege the token lacks counts as not enabled.
    return states.count(name) && (states[name] & SE_PRIVILEGE_ENABLED);
}

bool SetOwnPrivilege(const char* name, DWORD attributes)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    bool set = SysUtil_SetPrivilege(token, name, attributes);
    CloseHandle(token);
    return set;
}

// A privilege lent to one task is put back as it was when the task ends: a
// disabled one is disabled again, one enabled before (by an outer task, or
// at the program's start) stays enabled.
TEST(Privileges, AScopedPrivilegeIsPutBackAsItWas)
{
    const char* name = "SeTakeOwnershipPrivilege";
    ASSERT_TRUE(PrivilegeStates().count(name)) << "the token holds no " << name;
    // Runs once with the privilege disabled before the scope and once with it enabled. Both times
    // it must be enabled inside, stay enabled after the nested scope ends, and end as it started.
    for (bool before : { false, true }) {
        ASSERT_TRUE(SetOwnPrivilege(name, before ? SE_PRIVILEGE_ENABLED : 0));
        ASSERT_EQ(IsEnabled(name), before);
        {
            SysUtilScopedPrivilege outer(name);
            EXPECT_TRUE(outer.Enabled()) << before;
            EXPECT_TRUE(IsEnabled(name)) << before;
            {
                SysUtilScopedPrivilege inner(name);
                EXPECT_TRUE(inner.Enabled()) << before;
            }
            EXPECT_TRUE(IsEnabled(name))
                << before << ": the inner task disabled what the outer one still needs";
        }
        EXPECT_EQ(IsEnabled(name), before) << "after the task";
    }
    // Leaves the privilege disabled for the tests that follow.
    SetOwnPrivilege(name, 0);
}

// The take-back's privilege ends disabled even where every privilege was
// enabled at the program's start, as the setup programs do.
TEST(Privileges, APrivilegeLentWithDisableAfterEndsDisabled)
{
    const char* name = "SeTakeOwnershipPrivilege";
    ASSERT_TRUE(PrivilegeStates().count(name)) << "the token holds no " << name;
    for (bool before : { false, true }) {
        ASSERT_TRUE(SetOwnPrivilege(name, before ? SE_PRIVILEGE_ENABLED : 0));
        {
            // With true as the second argument, the privilege must end disabled in both runs, even
            // when it was enabled before.
            SysUtilScopedPrivilege lent(name, true);
            EXPECT_TRUE(lent.Enabled()) << before;
            EXPECT_TRUE(IsEnabled(name)) << before;
        }
        EXPECT_FALSE(IsEnabled(name)) << "after the task, enabled before: " << before;
    }
    SetOwnPrivilege(name, 0);
}

TEST(Privileges, APrivilegeTheTokenLacksIsNotReportedEnabled)
{
    SysUtilScopedPrivilege unknown("SeNoSuchPrivilege");
    EXPECT_FALSE(unknown.Enabled());
    const std::map<std::string, DWORD> held = PrivilegeStates();
    // Each listed privilege the token holds is skipped, because the check needs one the token
    // lacks.
    for (const char* name : { "SeCreateTokenPrivilege", "SeTcbPrivilege", "SeAssignPrimaryTokenPrivilege",
             "SeEnableDelegationPrivilege", "SeMachineAccountPrivilege" }) {
        if (held.count(name))
            continue;
        SysUtilScopedPrivilege lacking(name);
        EXPECT_FALSE(lacking.Enabled()) << name;
        // A scope that could not enable its privilege must leave the whole token state as it was
        // before.
        EXPECT_EQ(PrivilegeStates(), held) << name;
    }
}

} // namespace
