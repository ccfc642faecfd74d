/*
 * Opens the user guide that ships beside the program. It finds the guide in the executable's
 * folder, copies it into the product's folder when that folder is known, and asks the shell to
 * open the copy, or the original when copying fails, through a file URL. Each step returns an
 * empty string on failure, and an empty result stops the chain.
 */
#include "mainhelputil.h"

#include <windows.h>

#include <shellapi.h>

#include "application.h"
#include "appsetupiniutil.h"
#include "sysfileutil.h"

namespace {

constexpr char kSettingsProduct[] = "RIMO";

std::string ProgramFolder()
{
    // Grows until the whole path fits: an installation folder may be longer
    // than MAX_PATH.
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string();
        // Truncation shows as a length equal to the buffer size: a 300-character path in a
        // 260-byte buffer returns 260, the buffer doubles to 520, and the next call returns 300,
        // which fits.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of("\\/");
    // Keeps the trailing separator so a file name can be appended directly; empty when the path
    // has no separator.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The unreserved characters of RFC 3986, which a URL may carry unescaped.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::string MainHelp_GuidePathInProgramDir(const std::string& /*languageCode*/)
{
    std::string folder = ProgramFolder();
    return folder.empty() ? std::string() : folder + kGuideFileName;
}

std::string MainHelp_PathToFileUrl(const std::string& path)
{
    if (path.empty())
        return std::string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file:///";
    url.reserve(url.size() + path.size() * 3);
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '\\' || c == '/') {
            url += '/';
        } else if (IsUnreserved(c) || c >= 0x80 || (c == ':' && i == 1)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// Empty when the guide is missing, so nothing opens; the source itself when there is no
// destination or the forced copy does not return 0, so the guide still opens from the program
// folder.
std::string MainHelp_PrepareGuideCopy(const std::string& source, const std::string& destination)
{
    if (source.empty() || !FileExists(source))
        return std::string();
    if (destination.empty())
        return source;
    return SysUtil_CopyFileForced(source.c_str(), destination.c_str()) == 0 ? destination : source;
}

bool MainHelp_ShellOpenFile(const std::string& path)
{
    std::string url = MainHelp_PathToFileUrl(path);
    if (url.empty())
        return false;
    TApplication* application = ApplicationInstance();
    HWND owner = application ? application->GetHandle() : nullptr;
    HINSTANCE result = ShellExecuteA(owner, nullptr, url.c_str(), nullptr, nullptr, SW_SHOW);
    // ShellExecute reports success with a value above 32; lower values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void MainHelp_OpenGuide()
{
    std::string source = MainHelp_GuidePathInProgramDir(std::string());
    std::string folder = AppSetupIni_GetProductFolder(kSettingsProduct);
    std::string destination = folder.empty() ? std::string() : folder + "\\" + kGuideFileName;
    std::string target = MainHelp_PrepareGuideCopy(source, destination);
    if (target.empty())
        return;
    MainHelp_ShellOpenFile(target);
}
