#include "batchfolderutil.h"

#include "bcsetupregutil.h"
#include "pinnedfileutil.h"
#include "pinnedfolderutil.h"
#include "sysfolderutil.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace {

constexpr size_t kNameDigits = 16;

bool IsLowerHex(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
}

// One leftover folder, held from its parent down without delete sharing:
// whatever holds it or its batch now (a running batch under Wine, whose cmd
// keeps the batch open, or the batch's helper) refuses the opens, and the
// folder stays for a later run.
void SweepFolder(const std::wstring& parent, const std::string& name)
{
    PinnedFolderChain chain;
    if (chain.Open(parent) || chain.Descend(name, false))
        return;
    if (PinnedFile_Delete(chain, kBatchFileName))
        return;
    // Policy: a folder that holds anything else stays; it is not wholly ours.
    chain.DeleteDeepest();
}

void SweepBelow(const std::wstring& parent, const std::string& pending)
{
    PinnedFolderChain chain;
    std::vector<std::wstring> names;
    if (parent.empty() || chain.Open(parent) || PinnedFile_ListNames(chain, &names))
        return;
    for (const std::wstring& name : names) {
        if (!BatchFolder_IsName(name))
            continue;
        const std::string ascii(name.begin(), name.end());
        if (pending.find("\\" + ascii + "\\") != std::string::npos)
            continue;
        SweepFolder(parent, ascii);
    }
}

} // namespace

bool BatchFolder_IsName(const std::wstring& name)
{
    const std::wstring prefix = kBatchFolderPrefix;
    if (name.size() != prefix.size() + kNameDigits || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!IsLowerHex(name[i]))
            return false;
    }
    return true;
}

std::wstring BatchFolder_FallbackParent()
{
    wchar_t windows[MAX_PATH] = {};
    UINT size = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return size && size < MAX_PATH ? std::wstring(windows, size) + L"\\Temp" : std::wstring();
}

void BatchFolder_SweepLeftovers()
{
    const std::string pending = BcSetupReg_ReadRunOnceValue(kRunOnceValueName);
    SweepBelow(SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA), pending);
    SweepBelow(BatchFolder_FallbackParent(), pending);
}
