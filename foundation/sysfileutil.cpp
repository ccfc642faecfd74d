/*
 * Creates folders, deletes and overwrites files despite the read-only attribute, and checks that a
 * path names a plain object. File calls go through the SysUtil_ wrappers, and each result is a
 * Win32 code, 0 for success. Folder creation tries the shell first and falls back to CreateChain,
 * which also handles relative paths.
 */
#include "sysfileutil.h"

#include "scopedwin.h"
#include "syslibutil.h"

#include <string>

namespace {

// 0 for an existing folder, 80 for an existing file, ERROR_FILE_NOT_FOUND otherwise.
DWORD ExistingKind(const char* path)
{
    DWORD attributes = SysUtil_GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ERROR_FILE_NOT_FOUND;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_FILE_EXISTS;
}

// Walks up by the last backslash until an ancestor exists, then creates each level on the way
// back. For C:\a\b where C:\a exists, only C:\a\b is created. An ancestor that is a file stops the
// walk with 80.
DWORD CreateChain(const std::string& path)
{
    DWORD kind = ExistingKind(path.c_str());
    if (kind != ERROR_FILE_NOT_FOUND)
        return kind;
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        return ERROR_PATH_NOT_FOUND;
    std::string parent = path.substr(0, cut);
    DWORD error = CreateChain(parent);
    if (error)
        return error;
    if (SysUtil_CreateDirectoryA(path.c_str(), nullptr))
        return 0;
    error = GetLastError();
    // A folder made by someone else since the existence check still counts as success.
    return error == ERROR_ALREADY_EXISTS ? 0 : error;
}

} // namespace

bool SysUtil_IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

DWORD SysUtil_EnsureDirectory(const char* path)
{
    DWORD kind = ExistingKind(path);
    if (kind != ERROR_FILE_NOT_FOUND)
        return kind;
    // A missing shell function returns E_FAIL, which is not among the accepted results, so that
    // case also reaches the chain.
    int result = SysUtil_SHCreateDirectoryEx(nullptr, path, nullptr);
    if (result == ERROR_SUCCESS || result == ERROR_FILE_EXISTS || result == ERROR_ALREADY_EXISTS)
        return 0;
    // The shell refuses relative paths (161); the chain does not.
    return SysUtil_CreateDirectoryChain(path);
}

DWORD SysUtil_CreateDirectoryChain(const char* path)
{
    return CreateChain(path);
}

DWORD SysUtil_DeleteFileForced(const char* path)
{
    // Missing at this step means there is nothing to delete.
    if (!SysUtil_SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL) && SysUtil_IsMissing(GetLastError()))
        return 0;
    // Even when the attributes stay, the delete may still work (a file that
    // was not read-only) or give the real reason.
    if (SysUtil_DeleteFileA(path))
        return 0;
    DWORD error = GetLastError();
    // A file removed by someone else between the two calls still counts as gone.
    return SysUtil_IsMissing(error) ? 0 : error;
}

DWORD SysUtil_PrepareTargetFile(const char* path)
{
    std::string copy(path);
    size_t cut = copy.rfind('\\');
    // cut > 0 skips a bare name and a path whose only backslash is its first character.
    if (cut != std::string::npos && cut > 0) {
        DWORD error = SysUtil_EnsureDirectory(copy.substr(0, cut).c_str());
        if (error)
            return error;
    }
    // Clearing read-only is not checked; the copy reports whatever stops it.
    if (SysUtil_GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        SysUtil_SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return 0;
}

DWORD SysUtil_CopyFileForced(const char* source, const char* target)
{
    DWORD error = SysUtil_PrepareTargetFile(target);
    if (error)
        return error;
    return SysUtil_CopyFileA(source, target, FALSE) ? 0 : GetLastError();
}

DWORD SysUtil_CheckPlainTarget(const char* path)
{
    // The attributes of the name itself: a link is not followed here.
    DWORD attributes = SysUtil_GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return ERROR_REPARSE_POINT_ENCOUNTERED;
    // FILE_FLAG_OPEN_REPARSE_POINT opens the name itself instead of its target, and
    // FILE_FLAG_BACKUP_SEMANTICS lets the handle open a folder.
    ScopedHandle file(
        CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsValid()) {
        DWORD error = GetLastError();
        return SysUtil_IsMissing(error) ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file.Get(), &info))
        return GetLastError();
    // Read again from the opened object, so the decision rests on what the handle refers to.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return ERROR_REPARSE_POINT_ENCOUNTERED;
    // Folders are not counted; a file with two or more names is refused.
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && info.nNumberOfLinks > 1)
        return ERROR_TOO_MANY_LINKS;
    return 0;
}
