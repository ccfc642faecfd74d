#include "settingsfolderaclutil.h"

#include "scopedwin.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using LocalPointer = std::unique_ptr<void, decltype(&LocalFree)>;

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return IsWellKnownSid(sid, type) != FALSE;
}

bool IsAdministration(PSID sid)
{
    return IsWellKnown(sid, WinBuiltinAdministratorsSid) || IsWellKnown(sid, WinLocalSystemSid);
}

// Allow and deny entries share one layout: header, mask, SID.
ACCESS_ALLOWED_ACE* AccountEntry(ACE_HEADER* header)
{
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
        return nullptr;
    return reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
}

// What of a mask only reads or lists: no writing, deleting or re-securing;
// 0 when no file right is left beside the standard ones every grant carries.
ACCESS_MASK ReadPart(ACCESS_MASK mask)
{
    GENERIC_MAPPING files = { FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS };
    MapGenericMask(&mask, &files);
    ACCESS_MASK reading = mask & (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE);
    return (reading & ~(READ_CONTROL | SYNCHRONIZE)) ? reading : 0;
}

using AceBytes = std::vector<uint8_t>;

AceBytes CopyOf(const ACE_HEADER* header)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(header);
    return AceBytes(bytes, bytes + header->AceSize);
}

std::vector<ACE_HEADER*> EntriesOf(PACL dacl)
{
    std::vector<ACE_HEADER*> entries;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (GetAce(dacl, i, &ace))
            entries.push_back(static_cast<ACE_HEADER*>(ace));
    }
    return entries;
}

DWORD AclFrom(const std::vector<AceBytes>& entries, SysUtilBuffer& dacl)
{
    DWORD size = sizeof(ACL);
    for (const AceBytes& entry : entries)
        size += static_cast<DWORD>(entry.size());
    dacl.assign(size, 0);
    auto* acl = reinterpret_cast<PACL>(dacl.data());
    if (!InitializeAcl(acl, size, ACL_REVISION))
        return GetLastError();
    for (const AceBytes& entry : entries) {
        auto* ace = const_cast<uint8_t*>(entry.data());
        if (!AddAce(acl, ACL_REVISION, MAXDWORD, ace, static_cast<DWORD>(entry.size())))
            return GetLastError();
    }
    return 0;
}

// How a settings folder's DACL is made from the one it has: the fixed
// entries replace every explicit allow entry of a trustee they name; other
// trustees keep only the reading part of their explicit allow entries
// (Users' write entries on the maker folder, a user's full access given
// while that user owned the folder); deny entries stay except against the
// administrators, who must be able to run the next install.
struct DaclRule {
    const char* FixedSddl;
    bool KeepInherited;
};

DWORD FixedEntries(const char* sddl, std::vector<AceBytes>* entries, std::vector<AceBytes>* sids)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return GetLastError();
    LocalPointer owned(descriptor, &LocalFree);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
        return GetLastError();
    for (ACE_HEADER* header : EntriesOf(present ? dacl : nullptr)) {
        if (!AccountEntry(header))
            continue;
        entries->push_back(CopyOf(header));
        PSID sid = &AccountEntry(header)->SidStart;
        const auto* bytes = static_cast<const uint8_t*>(sid);
        sids->push_back(AceBytes(bytes, bytes + GetLengthSid(sid)));
    }
    return 0;
}

bool Names(const std::vector<AceBytes>& sids, PSID sid)
{
    for (const AceBytes& named : sids) {
        if (EqualSid(const_cast<uint8_t*>(named.data()), sid))
            return true;
    }
    return false;
}

DWORD FillFolderDacl(PACL current, const DaclRule& rule, SysUtilBuffer& dacl)
{
    std::vector<AceBytes> fixed, fixedSids, denied, allowed, inherited;
    if (DWORD error = FixedEntries(rule.FixedSddl, &fixed, &fixedSids))
        return error;
    for (ACE_HEADER* header : EntriesOf(current)) {
        ACCESS_ALLOWED_ACE* entry = AccountEntry(header);
        if (!entry)
            continue;
        PSID sid = &entry->SidStart;
        if (header->AceFlags & INHERITED_ACE) {
            if (rule.KeepInherited)
                inherited.push_back(CopyOf(header));
        } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            if (!IsAdministration(sid))
                denied.push_back(CopyOf(header));
        } else if (Names(fixedSids, sid)) {
            continue;
        } else if (IsAdministration(sid)) {
            allowed.push_back(CopyOf(header));
        } else if (ACCESS_MASK reading = ReadPart(entry->Mask)) {
            AceBytes copy = CopyOf(header);
            reinterpret_cast<ACCESS_ALLOWED_ACE*>(copy.data())->Mask = reading;
            allowed.push_back(copy);
        }
    }
    // Explicit denies, explicit allows, then inherited: the order Windows checks them in.
    std::vector<AceBytes> entries = denied;
    entries.insert(entries.end(), fixed.begin(), fixed.end());
    entries.insert(entries.end(), allowed.begin(), allowed.end());
    entries.insert(entries.end(), inherited.begin(), inherited.end());
    return AclFrom(entries, dacl);
}

DWORD BuildFolderDacl(PACL current, const DaclRule& rule, SysUtilBuffer& dacl)
{
    try {
        return FillFolderDacl(current, rule, dacl);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

const DaclRule kMakerRule = { kSettingsFolderAdminSddl, false };
const DaclRule kProductRule = { kSettingsFolderUsersSddl, true };

bool SameAcl(PACL current, const SysUtilBuffer& wanted)
{
    ACL_SIZE_INFORMATION info {};
    if (!current || !GetAclInformation(current, &info, sizeof(info), AclSizeInformation))
        return false;
    const auto* acl = reinterpret_cast<const ACL*>(wanted.data());
    return current->AceCount == acl->AceCount && info.AclBytesInUse == wanted.size()
        && memcmp(reinterpret_cast<const uint8_t*>(current) + sizeof(ACL), wanted.data() + sizeof(ACL),
               wanted.size() - sizeof(ACL))
        == 0;
}

// Gives the folder the rule's DACL through its handle, and a folder owned by
// someone else to the administrators; a folder already so is left alone.
// Wine shows every file with one made-up descriptor (owner the user; the
// system and the user full, Everyone read) and keeps nothing written, the
// calls returning 0 (measured): there each run writes again.
DWORD SecureFolder(HANDLE folder, const DaclRule& rule)
{
    PSID owner = nullptr;
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error
        = GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &owner, nullptr, &current, nullptr, &descriptor);
    if (error)
        return error;
    LocalPointer owned(descriptor, &LocalFree);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    SysUtilBuffer dacl;
    if ((error = BuildFolderDacl(current, rule, dacl)))
        return error;
    const bool protect = !rule.KeepInherited || (control & SE_DACL_PROTECTED);
    const bool foreign = SettingsFolderAcl_IsForeignOwner(owner);
    if (!foreign && SameAcl(current, dacl) && protect == ((control & SE_DACL_PROTECTED) != 0))
        return 0;
    SysUtilBuffer admins(SECURITY_MAX_SID_SIZE);
    DWORD sidSize = static_cast<DWORD>(admins.size());
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins.data(), &sidSize))
        return GetLastError();
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
        | (protect ? PROTECTED_DACL_SECURITY_INFORMATION : 0) | (foreign ? OWNER_SECURITY_INFORMATION : 0);
    return SetSecurityInfo(folder, SE_FILE_OBJECT, what, foreign ? admins.data() : nullptr, nullptr,
        reinterpret_cast<PACL>(dacl.data()), nullptr);
}

const DaclRule& RuleOf(SettingsFolderLevel level)
{
    return level == SettingsFolderLevel::Maker ? kMakerRule : kProductRule;
}

} // namespace

DWORD SettingsFolderAcl_MakerDacl(PACL current, SysUtilBuffer& dacl)
{
    return BuildFolderDacl(current, kMakerRule, dacl);
}

DWORD SettingsFolderAcl_ProductDacl(PACL current, SysUtilBuffer& dacl)
{
    return BuildFolderDacl(current, kProductRule, dacl);
}

bool SettingsFolderAcl_IsForeignOwner(PSID owner)
{
    if (!owner || !IsValidSid(owner))
        return true;
    return !IsWellKnown(owner, WinBuiltinAdministratorsSid) && !IsWellKnown(owner, WinLocalSystemSid);
}

DWORD SettingsFolderAcl_Secure(HANDLE folder, SettingsFolderLevel level)
{
    return SecureFolder(folder, RuleOf(level));
}

bool SettingsFolderAcl_NeedsReclaim(DWORD openError)
{
    return openError == ERROR_ACCESS_DENIED;
}

DWORD SettingsFolderAcl_TakeOwnership(HANDLE folder)
{
    SysUtilBuffer admins(SECURITY_MAX_SID_SIZE);
    DWORD sidSize = static_cast<DWORD>(admins.size());
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins.data(), &sidSize))
        return GetLastError();
    return SetSecurityInfo(
        folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, admins.data(), nullptr, nullptr, nullptr);
}
