/*
 * Creates and deletes the product's .LNK shortcuts. Each link path is folder\name.LNK, converted
 * from the ANSI code page to UTF-16 for the shell, and the target's own folder becomes the link's
 * working folder.
 */
#include "bcshortcututil.h"

#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "sysshelllinkutil.h"

#include <string>

namespace {

const char kBootLinkName[] = "RIMO";
const char kBootArguments[] = "/boot";

std::string LinkPath(const std::string& folder, const char* name)
{
    // For example, LinkPath("C:\\X", "RIMO") gives "C:\\X\\RIMO.LNK".
    return folder + "\\" + name + ".LNK";
}

std::string FolderOf(const char* path)
{
    std::string text(path);
    size_t cut = text.rfind('\\');
    // A target path without a backslash gives an empty working folder.
    return cut == std::string::npos ? std::string() : text.substr(0, cut);
}

// The shell takes the link path as UTF-16 of at most MAX_PATH characters with the terminator.
bool ToWidePath(const std::string& path, wchar_t (&wide)[MAX_PATH], DWORD* error)
{
    // With a length of -1 the count includes the terminator, and a count over MAX_PATH fails
    // first, so the second call never truncates the path.
    int needed = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (needed <= 0) {
        *error = GetLastError();
        return false;
    }
    if (needed > MAX_PATH) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    return true;
}

} // namespace

SetupStepResult BcShortcut_Create(
    const char* target, const char* name, const char* folder, const char* arguments)
{
    // A null or empty folder fails before anything is created; otherwise the folder is made first,
    // since the link cannot be saved without it.
    if (!folder || !*folder)
        return ERROR_PATH_NOT_FOUND;
    DWORD error = SysUtil_EnsureDirectory(folder);
    if (error)
        return error;
    wchar_t link[MAX_PATH] = {};
    if (!ToWidePath(LinkPath(folder, name), link, &error))
        return error;
    return static_cast<SetupStepResult>(
        SysUtil_CreateShellLink(link, target, FolderOf(target).c_str(), arguments));
}

SetupStepResult BcShortcut_CreateInStartup(const char* target, const char* name, const char* arguments)
{
    return BcShortcut_Create(target, name, SysUtil_GetStartupFolder().c_str(), arguments);
}

SetupStepResult BcShortcut_DeleteFromStartup(const char* name)
{
    std::string folder = SysUtil_GetStartupFolder();
    // An unknown startup folder gives ERROR_PATH_NOT_FOUND instead of a path in the current
    // folder.
    if (folder.empty())
        return ERROR_PATH_NOT_FOUND;
    return SysUtil_DeleteFileForced(LinkPath(folder, name).c_str());
}

SetupStepResult AppSetupIni_CreateBootShortcut(const char* target)
{
    // The boot shortcut is named RIMO, sits in the startup folder and passes /boot to the target.
    return BcShortcut_CreateInStartup(target, kBootLinkName, kBootArguments);
}
