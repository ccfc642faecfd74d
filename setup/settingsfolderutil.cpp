#include "settingsfolderutil.h"

#include "inifiles.h"
#include "sysaccessutil.h"
#include "syslibutil.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <memory>

namespace {

const char kMaker[] = "QUON";
const char kProduct[] = "RIMO";
// Far above any settings file; a bigger one is not ours.
constexpr size_t kIniLimit = 1u << 20;

using LocalPointer = std::unique_ptr<void, decltype(&LocalFree)>;

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return IsWellKnownSid(sid, type) != FALSE;
}

DWORD ReclaimForeignFolder(HANDLE folder)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR current = nullptr;
    DWORD error = GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                  nullptr, &current);
    if (error)
        return error;
    LocalPointer currentOwned(current, &LocalFree);
    if (!SettingsFolder_IsForeignOwner(owner))
        return 0;
    PSECURITY_DESCRIPTOR wanted = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kSettingsFolderAdminSddl, SDDL_REVISION_1, &wanted,
                                                              nullptr))
        return GetLastError();
    LocalPointer wantedOwned(wanted, &LocalFree);
    PSID admins = nullptr;
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(wanted, &admins, &defaulted);
    GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted);
    return SetSecurityInfo(folder, SE_FILE_OBJECT,
                           OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION
                               | PROTECTED_DACL_SECURITY_INFORMATION,
                           admins, nullptr, dacl, nullptr);
}

// A copy of the file's content in the process's own temporary folder, which
// other users cannot reach, deleted with the object.
class TempIni {
public:
    TempIni()
    {
        char folder[MAX_PATH] = {};
        char name[MAX_PATH] = {};
        DWORD length = GetTempPathA(MAX_PATH, folder);
        if (length && length < MAX_PATH && GetTempFileNameA(folder, "rim", 0, name))
            Path = name;
    }
    ~TempIni()
    {
        if (!Path.empty())
            DeleteFileA(Path.c_str());
    }
    TempIni(const TempIni&) = delete;
    TempIni& operator=(const TempIni&) = delete;

    DWORD Store(const std::string& content) const { return Transfer(content, nullptr); }
    DWORD Load(std::string* content) const { return Transfer(std::string(), content); }

    std::string Path;

private:
    DWORD Transfer(const std::string& content, std::string* loaded) const
    {
        if (Path.empty())
            return ERROR_PATH_NOT_FOUND;
        ScopedHandle file(CreateFileA(Path.c_str(), loaded ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                                      loaded ? OPEN_EXISTING : TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (!file.IsValid())
            return GetLastError();
        return loaded ? PinnedFolder_ReadAll(file.Get(), loaded, kIniLimit) : PinnedFolder_WriteAll(file.Get(), content);
    }
};

DWORD EditedCopy(const std::string& content, const std::string& section, const std::string& key,
                 const std::string& value, std::string* edited)
{
    TempIni copy;
    if (DWORD error = copy.Store(content))
        return error;
    TIniFile ini(copy.Path);
    if (ini.ReadString(section, key, std::string()) == value) {
        *edited = content;
        return 0;
    }
    if (!ini.WriteString(section, key, value))
        return ERROR_WRITE_FAULT;
    return copy.Load(edited);
}

DWORD PinMaker(PinnedFolderChain& chain, bool create)
{
    std::string common = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    if (common.empty())
        return ERROR_PATH_NOT_FOUND;
    return chain.Open(common, { kMaker }, create);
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
    // Before anything is made below it: whoever owns the folder could change it under us.
    if (DWORD error = ReclaimForeignFolder(chain.Folder(1)))
        return error;
    if (DWORD error = chain.Descend(kProduct, true))
        return error;
    return PinnedFolder_GrantUsersFullAccess(chain.Folder(2));
}

DWORD SettingsFolder_WriteIniString(const PinnedFolderChain& chain, const std::string& file,
                                    const std::string& section, const std::string& key, const std::string& value)
{
    ScopedHandle handle;
    bool isLink = false;
    DWORD error = PinnedFolder_OpenFile(chain, file, GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC, true,
                                        &handle, &isLink);
    if (error)
        return error;
    if (isLink)
        return kPinnedFolderLinkRefused;
    std::string content;
    if ((error = PinnedFolder_ReadAll(handle.Get(), &content, kIniLimit)))
        return error;
    std::string edited;
    if ((error = EditedCopy(content, section, key, value, &edited)))
        return error;
    if (edited == content)
        return 0;
    if ((error = PinnedFolder_WriteAll(handle.Get(), edited)))
        return error;
    // Policy: the tray application must stay able to write; a failed grant is ignored, as for its own writes.
    PinnedFolder_GrantUsersFullAccess(handle.Get());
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

bool SettingsFolder_IsForeignOwner(PSID owner)
{
    if (!owner || !IsValidSid(owner))
        return true;
    return !IsWellKnown(owner, WinBuiltinAdministratorsSid) && !IsWellKnown(owner, WinLocalSystemSid);
}
