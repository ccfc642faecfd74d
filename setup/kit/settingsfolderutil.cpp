#include "settingsfolderutil.h"

#include "filecontentutil.h"
#include "inibytes.h"
#include "pinnedfileutil.h"
#include "settingsfolderaclutil.h"
#include "sysfileutil.h"
#include "syslibutil.h"

#include <sddl.h>
#include <shlobj.h>

#include <memory>
#include <new>

namespace {

const char kMaker[] = "QUON";
const char kProduct[] = "RIMO";
// The tray application's settings of many terminals reach megabytes; a file
// far above 10 MB is not ours. The edit holds the text twice, which a 32-bit
// process still finds room for at this bound.
constexpr size_t kIniLimit = 64u << 20;
// The tray application's scratch copies: GetTempFileNameA(folder, "ini", 0)
// gives "ini", up to four hex digits of a unique number, ".tmp".
constexpr size_t kAppScratchMaxDigits = 4;

using LocalPointer = std::unique_ptr<void, decltype(&LocalFree)>;

// Whether a folder that refuses the administrators is taken back.
enum class TakeBack { No, Yes };

// The whole file, opened through the chain; a link at the name is refused
// before anything is read.
DWORD OpenAndRead(
    const PinnedFolderChain& chain, const std::string& file, ScopedHandle* handle, std::string* content)
{
    bool isLink = false;
    if (DWORD error = PinnedFolder_OpenFile(chain, file, GENERIC_READ, false, handle, &isLink))
        return error;
    if (isLink)
        return kPinnedFolderLinkRefused;
    try {
        return FileContent_ReadAll(handle->Get(), content, kIniLimit);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// The content and attributes of a file about to be replaced; a missing file
// is an empty one. The handle is closed on return: the replace must find the
// file open by nobody without delete sharing, this program included.
DWORD ReadForRewrite(
    const PinnedFolderChain& chain, const std::string& file, std::string* content, DWORD* attributes)
{
    ScopedHandle handle;
    DWORD error = OpenAndRead(chain, file, &handle, content);
    if (SysUtil_IsMissing(error))
        return 0;
    if (error)
        return error;
    BY_HANDLE_FILE_INFORMATION info {};
    *attributes = GetFileInformationByHandle(handle.Get(), &info) ? info.dwFileAttributes : 0;
    return 0;
}

// A settings folder whose DACL gives the administrators nothing (a user made
// it first and took their access away) opens with nothing but WRITE_OWNER,
// which SeTakeOwnershipPrivilege grants; as its owner, the administrators
// may then rewrite the DACL. Opened by name below the held parent, no link
// followed, as every open of the chain.
DWORD Reclaim(const PinnedFolderChain& chain, const std::string& name, SettingsFolderLevel level)
{
    SettingsFolderAclOwnershipPrivilege privilege;
    if (!privilege.Enabled())
        return kSettingsFolderNotReclaimed;
    {
        ScopedHandle folder;
        DWORD error = PinnedFolder_OpenChildForSecurity(chain, name, WRITE_OWNER, &folder);
        if (error == kPinnedFolderLinkRefused || error == ERROR_TOO_MANY_LINKS)
            return error;
        if (error || SettingsFolderAcl_TakeOwnership(folder.Get()))
            return kSettingsFolderNotReclaimed;
    }
    ScopedHandle folder;
    if (PinnedFolder_OpenChildForSecurity(chain, name, READ_CONTROL | WRITE_DAC, &folder)
        || SettingsFolderAcl_Secure(folder.Get(), level))
        return kSettingsFolderNotReclaimed;
    return 0;
}

DWORD Descend(PinnedFolderChain& chain, const std::string& name, bool create, SettingsFolderLevel level,
    TakeBack takeBack, PSECURITY_DESCRIPTOR madeWith = nullptr)
{
    DWORD error = chain.Descend(name, create, madeWith);
    if (takeBack == TakeBack::No || !SettingsFolderAcl_NeedsReclaim(error))
        return error;
    if ((error = Reclaim(chain, name, level)))
        return error;
    error = chain.Descend(name, create, madeWith);
    return SettingsFolderAcl_NeedsReclaim(error) ? kSettingsFolderNotReclaimed : error;
}

// A maker folder made here has the administrators' descriptor from the
// start: made with what {CommonAppData} hands down, users could create in it
// before it is secured.
DWORD PinMaker(PinnedFolderChain& chain, bool create, TakeBack takeBack)
{
    std::string common = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    if (common.empty())
        return ERROR_PATH_NOT_FOUND;
    if (DWORD error = chain.Open(common, {}, false))
        return error;
    PSECURITY_DESCRIPTOR secured = nullptr;
    if (create
        && !ConvertStringSecurityDescriptorToSecurityDescriptorA(
            kSettingsFolderAdminSddl, SDDL_REVISION_1, &secured, nullptr))
        return GetLastError();
    LocalPointer owned(secured, &LocalFree);
    return Descend(chain, kMaker, create, SettingsFolderLevel::Maker, takeBack, secured);
}

DWORD Pin(PinnedFolderChain& chain, bool create, TakeBack takeBack)
{
    if (DWORD error = PinMaker(chain, create, takeBack))
        return error;
    return Descend(chain, kProduct, create, SettingsFolderLevel::Product, takeBack);
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsAnyScratchName(const std::wstring& name)
{
    return PinnedFile_IsScratchName(name) || SettingsFolder_IsAppScratchName(name);
}

} // namespace

DWORD SettingsFolder_Pin(PinnedFolderChain& chain, bool create)
{
    return Pin(chain, create, TakeBack::No);
}

DWORD SettingsFolder_Prepare(PinnedFolderChain& chain)
{
    if (DWORD error = PinMaker(chain, true, TakeBack::Yes))
        return error;
    // Before anything is made below it: whoever may write the folder could change it under us.
    if (DWORD error = SettingsFolderAcl_Secure(chain.Folder(1), SettingsFolderLevel::Maker))
        return error;
    if (DWORD error = Descend(chain, kProduct, true, SettingsFolderLevel::Product, TakeBack::Yes))
        return error;
    if (DWORD error = SettingsFolderAcl_Secure(chain.Folder(2), SettingsFolderLevel::Product))
        return error;
    // Policy: a scratch file an earlier run left after a crash goes now; one that stays harms no value.
    PinnedFile_DeleteMatching(chain, PinnedFile_IsScratchName);
    return 0;
}

DWORD SettingsFolder_WriteIniString(const PinnedFolderChain& chain, const std::string& file,
    const std::string& section, const std::string& key, const std::string& value)
{
    std::string content;
    DWORD attributes = 0;
    if (DWORD error = ReadForRewrite(chain, file, &content, &attributes))
        return error;
    // As every settings write: a value already stored, or an empty one not stored, leaves the file untouched.
    if (IniBytes_ReadString(content, section, key, std::string()) == value)
        return 0;
    // In the file's own encoding, as the tray application writes it.
    std::string edited;
    bool changed = false;
    SetLastError(0);
    if (!IniBytes_SetValues(content, { { section, key, value } }, &edited, &changed))
        return GetLastError() ? GetLastError() : static_cast<DWORD>(ERROR_INVALID_DATA);
    if (!changed)
        return 0;
    ScopedHandle written;
    if (DWORD error = PinnedFile_WriteAll(chain, file, edited, attributes, &written))
        return error;
    // Policy: the tray application must stay able to write; a failed grant is ignored, as for its own writes.
    PinnedFile_GrantUsersFullAccess(written.Get());
    return 0;
}

DWORD SettingsFolder_ReadIniString(const PinnedFolderChain& chain, const std::string& file,
    const std::string& section, const std::string& key, std::string* value)
{
    ScopedHandle handle;
    std::string content;
    if (DWORD error = OpenAndRead(chain, file, &handle, &content))
        return error;
    *value = IniBytes_ReadString(content, section, key, *value);
    return 0;
}

bool SettingsFolder_IsAppScratchName(const std::wstring& name)
{
    const size_t fixed = 3 + 4;
    if (name.size() <= fixed || name.size() > fixed + kAppScratchMaxDigits)
        return false;
    if (CompareStringOrdinal(name.c_str(), 3, L"ini", 3, TRUE) != CSTR_EQUAL
        || CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".tmp", 4, TRUE) != CSTR_EQUAL)
        return false;
    for (size_t i = 3; i < name.size() - 4; ++i) {
        if (!IsHexDigit(name[i]))
            return false;
    }
    return true;
}

DWORD SettingsFolder_DeleteFiles(const std::vector<std::string>& names)
{
    PinnedFolderChain chain;
    DWORD error = Pin(chain, false, TakeBack::Yes);
    if (SysUtil_IsMissing(error))
        return 0;
    if (error)
        return error;
    DWORD first = 0;
    for (const std::string& name : names) {
        DWORD result = PinnedFile_Delete(chain, name);
        if (!first)
            first = result;
    }
    DWORD scratch = PinnedFile_DeleteMatching(chain, IsAnyScratchName);
    return first ? first : scratch;
}

DWORD SettingsFolder_RemoveFolders()
{
    PinnedFolderChain chain;
    DWORD error = Pin(chain, false, TakeBack::Yes);
    // A maker folder without the product's folder may still go.
    if (error && !(SysUtil_IsMissing(error) && chain.Depth() == 2))
        return SysUtil_IsMissing(error) ? 0 : error;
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
