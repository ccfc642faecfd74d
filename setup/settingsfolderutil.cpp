#include "settingsfolderutil.h"

#include "initext.h"
#include "sysaccessutil.h"
#include "syslibutil.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

const char kMaker[] = "QUON";
const char kProduct[] = "RIMO";
// The tray application's settings of many terminals reach megabytes; a file
// far above 10 MB is not ours. The edit holds the text twice, which a 32-bit
// process still finds room for at this bound.
constexpr size_t kIniLimit = 64u << 20;

using LocalPointer = std::unique_ptr<void, decltype(&LocalFree)>;

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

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
    ACL_SIZE_INFORMATION info{};
    if (!current || !GetAclInformation(current, &info, sizeof(info), AclSizeInformation))
        return false;
    const auto* acl = reinterpret_cast<const ACL*>(wanted.data());
    return current->AceCount == acl->AceCount && info.AclBytesInUse == wanted.size()
        && memcmp(reinterpret_cast<const uint8_t*>(current) + sizeof(ACL), wanted.data() + sizeof(ACL),
                  wanted.size() - sizeof(ACL)) == 0;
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
    DWORD error = GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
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
    const bool foreign = SettingsFolder_IsForeignOwner(owner);
    if (!foreign && SameAcl(current, dacl) && protect == ((control & SE_DACL_PROTECTED) != 0))
        return 0;
    SysUtilBuffer admins(SECURITY_MAX_SID_SIZE);
    DWORD sidSize = static_cast<DWORD>(admins.size());
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins.data(), &sidSize))
        return GetLastError();
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | (protect ? PROTECTED_DACL_SECURITY_INFORMATION : 0)
        | (foreign ? OWNER_SECURITY_INFORMATION : 0);
    return SetSecurityInfo(folder, SE_FILE_OBJECT, what, foreign ? admins.data() : nullptr, nullptr,
                           reinterpret_cast<PACL>(dacl.data()), nullptr);
}

// The whole file, opened through the chain; a link at the name is refused
// before anything is read.
DWORD OpenAndRead(const PinnedFolderChain& chain, const std::string& file, DWORD access, bool create,
                  ScopedHandle* handle, std::string* content)
{
    bool isLink = false;
    if (DWORD error = PinnedFolder_OpenFile(chain, file, access, create, handle, &isLink))
        return error;
    if (isLink)
        return kPinnedFolderLinkRefused;
    try {
        return PinnedFolder_ReadAll(handle->Get(), content, kIniLimit);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// A maker folder made here has the administrators' descriptor from the
// start: made with what {CommonAppData} hands down, users could create in it
// before it is secured.
DWORD PinMaker(PinnedFolderChain& chain, bool create)
{
    std::string common = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    if (common.empty())
        return ERROR_PATH_NOT_FOUND;
    if (DWORD error = chain.Open(common, {}, false))
        return error;
    PSECURITY_DESCRIPTOR secured = nullptr;
    if (create
        && !ConvertStringSecurityDescriptorToSecurityDescriptorA(kSettingsFolderAdminSddl, SDDL_REVISION_1, &secured,
                                                                 nullptr))
        return GetLastError();
    LocalPointer owned(secured, &LocalFree);
    return chain.Descend(kMaker, create, secured);
}

} // namespace

DWORD SettingsFolder_Pin(PinnedFolderChain& chain, bool create)
{
    if (DWORD error = PinMaker(chain, create))
        return error;
    return chain.Descend(kProduct, create);
}

DWORD SettingsFolder_Prepare(PinnedFolderChain& chain)
{
    if (DWORD error = PinMaker(chain, true))
        return error;
    // Before anything is made below it: whoever may write the folder could change it under us.
    if (DWORD error = SecureFolder(chain.Folder(1), kMakerRule))
        return error;
    if (DWORD error = chain.Descend(kProduct, true))
        return error;
    return SecureFolder(chain.Folder(2), kProductRule);
}

DWORD SettingsFolder_WriteIniString(const PinnedFolderChain& chain, const std::string& file,
                                    const std::string& section, const std::string& key, const std::string& value)
{
    ScopedHandle handle;
    std::string content;
    DWORD error = OpenAndRead(chain, file, GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC, true, &handle,
                              &content);
    if (error)
        return error;
    // As every settings write: a value already stored, or an empty one not stored, leaves the file untouched.
    if (IniText_ReadString(content, section, key, std::string()) == value)
        return 0;
    std::string edited;
    if (!IniText_WriteString(content, section, key, value, &edited))
        return ERROR_INVALID_DATA;
    if (edited == content)
        return 0;
    if ((error = PinnedFolder_WriteAll(handle.Get(), edited)))
        return error;
    // Policy: the tray application must stay able to write; a failed grant is ignored, as for its own writes.
    PinnedFolder_GrantUsersFullAccess(handle.Get());
    return 0;
}

DWORD SettingsFolder_ReadIniString(const PinnedFolderChain& chain, const std::string& file,
                                   const std::string& section, const std::string& key, std::string* value)
{
    ScopedHandle handle;
    std::string content;
    if (DWORD error = OpenAndRead(chain, file, GENERIC_READ, false, &handle, &content))
        return error;
    *value = IniText_ReadString(content, section, key, *value);
    return 0;
}

DWORD SettingsFolder_DeleteFiles(const std::vector<std::string>& names)
{
    PinnedFolderChain chain;
    DWORD error = SettingsFolder_Pin(chain, false);
    if (IsMissing(error))
        return 0;
    if (error)
        return error;
    DWORD first = 0;
    for (const std::string& name : names) {
        DWORD result = PinnedFolder_DeleteFile(chain, name);
        if (!first)
            first = result;
    }
    return first;
}

DWORD SettingsFolder_RemoveFolders()
{
    PinnedFolderChain chain;
    DWORD error = SettingsFolder_Pin(chain, false);
    // A maker folder without the product's folder may still go.
    if (error && !(IsMissing(error) && chain.Depth() == 2))
        return IsMissing(error) ? 0 : error;
    while (chain.Depth() > 1) {
        error = chain.DeleteDeepest();
        // Stays while it holds anything: another product's files, a refused link.
        if (error == ERROR_DIR_NOT_EMPTY)
            return 0;
        if (error)
            return error;
    }
    return 0;
}

DWORD SettingsFolder_MakerDacl(PACL current, SysUtilBuffer& dacl)
{
    return BuildFolderDacl(current, kMakerRule, dacl);
}

DWORD SettingsFolder_ProductDacl(PACL current, SysUtilBuffer& dacl)
{
    return BuildFolderDacl(current, kProductRule, dacl);
}

bool SettingsFolder_IsForeignOwner(PSID owner)
{
    if (!owner || !IsValidSid(owner))
        return true;
    return !IsWellKnown(owner, WinBuiltinAdministratorsSid) && !IsWellKnown(owner, WinLocalSystemSid);
}
