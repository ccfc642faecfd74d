#include "setuprebootactionutil.h"

#include "bcsetupregutil.h"
#include "scopedwin.h"
#include "setupprocessutil.h"
#include "syslibutil.h"
#include "sysfileutil.h"

#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

const char kBatchSuffix[] = " Delete Files.bat";
const char kProductName[] = "RIMO";
const char kUninstallerFile[] = "\\Uninstall.exe";
// Protected: nothing inherited from the folder, which every user may write.
const char kBatchSecurity[] = "D:P(A;;FA;;;SY)(A;;FA;;;BA)";

class ScopedLocalMemory {
public:
    ScopedLocalMemory() = default;
    ~ScopedLocalMemory()
    {
        if (Memory)
            LocalFree(Memory);
    }
    ScopedLocalMemory(const ScopedLocalMemory&) = delete;
    ScopedLocalMemory& operator=(const ScopedLocalMemory&) = delete;

    PSECURITY_DESCRIPTOR* Receive() { return &Memory; }
    PSECURITY_DESCRIPTOR Get() const { return Memory; }

private:
    PSECURITY_DESCRIPTOR Memory = nullptr;
};

bool QuotesSafely(const std::string& path)
{
    return path.find_first_of("\"\r\n") == std::string::npos;
}

std::string Quoted(const std::string& path)
{
    std::string text = "\"";
    for (char c : path) {
        if (c == '%')
            text += '%';
        text += c;
    }
    return text + "\"";
}

void AppendLine(std::string& text, const std::string& line)
{
    text += line;
    text += "\r\n";
}

void AddDeleteFile(std::string& text, const std::string& path)
{
    AppendLine(text, "del " + Quoted(path));
}

void AddRemoveFolder(std::string& text, const std::string& path)
{
    AppendLine(text, "rd " + Quoted(path));
}

DWORD CreateNewProtectedFile(const std::string& path, const std::string& text)
{
    ScopedLocalMemory descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
            kBatchSecurity, SDDL_REVISION_1, descriptor.Receive(), nullptr))
        return GetLastError();
    SECURITY_ATTRIBUTES security { sizeof(security), descriptor.Get(), FALSE };
    // CREATE_NEW: whatever appeared at the name since the deletion is not opened.
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsValid())
        return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return GetLastError();
    return written == text.size() ? 0 : ERROR_WRITE_FAULT;
}

std::string FolderWithBackslash(const std::string& path)
{
    return path.substr(0, path.rfind('\\') + 1);
}

} // namespace

bool SetupRebootAction_BuildBatch(const std::string& installDir, const std::string& batchPath, std::string* text)
{
    if (!QuotesSafely(installDir) || !QuotesSafely(batchPath))
        return false;
    std::string uninstaller = installDir + kUninstallerFile;
    std::string batch;
    AppendLine(batch, Quoted(uninstaller) + " /Close");
    AddDeleteFile(batch, uninstaller);
    AddRemoveFolder(batch, installDir);
    AddDeleteFile(batch, batchPath);
    *text = batch;
    return true;
}

std::string SetupRebootAction_GetBatchPath()
{
    std::string folder = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    return folder.empty() ? std::string() : folder + "\\" + kProductName + kBatchSuffix;
}

DWORD SetupRebootAction_WriteBatch(const std::string& batchPath)
{
    std::string installDir = SetupProcess_GetInstallDir();
    std::string text;
    if (batchPath.empty() || installDir.empty())
        return ERROR_PATH_NOT_FOUND;
    if (!SetupRebootAction_BuildBatch(installDir, batchPath, &text))
        return ERROR_INVALID_NAME;
    if (DWORD error = SysUtil_CheckPlainTarget(batchPath.c_str()))
        return error;
    if (DWORD error = SysUtil_DeleteFileForced(batchPath.c_str()))
        return error;
    return CreateNewProtectedFile(batchPath, text);
}

void SetupRebootAction_RunBatchNow()
{
    std::string batch = SetupRebootAction_GetBatchPath();
    if (SetupRebootAction_WriteBatch(batch))
        return;
    // Policy: a batch that does not start leaves the uninstaller and its folder; nothing else is at stake.
    ShellExecuteA(nullptr, "open", batch.c_str(), nullptr, FolderWithBackslash(batch).c_str(), SW_HIDE);
}

bool SetupRebootAction_RunBatchAfterReboot()
{
    std::string batch = SetupRebootAction_GetBatchPath();
    if (SetupRebootAction_WriteBatch(batch))
        return false;
    return BcSetupReg_SetRunOnceValue(kRunOnceValueName, ("\"" + batch + "\"").c_str());
}
