/*
 * Creates a shortcut file through the shell's IShellLinkA object and saves it through its
 * IPersistFile interface. COM is initialised for the length of the call and uninitialised only if
 * that initialisation succeeded. Both interface pointers are SaveLink's locals, so they are
 * released before ScopedComInit ends COM.
 */
#include "sysshelllinkutil.h"

#include <objbase.h>
#include <shlobj.h>

namespace {

// Balances only an initialisation that took: a thread already in another
// apartment (RPC_E_CHANGED_MODE) keeps its own, and COM still works there.
class ScopedComInit {
public:
    ScopedComInit()
        : Result(CoInitialize(nullptr))
    {
    }
    ~ScopedComInit()
    {
        if (SUCCEEDED(Result))
            CoUninitialize();
    }
    ScopedComInit(const ScopedComInit&) = delete;
    ScopedComInit& operator=(const ScopedComInit&) = delete;

private:
    HRESULT Result;
};

// Owns one reference. Receive hands out the slot for a creation or QueryInterface call and should
// be used only while the pointer is null, or the old reference is never released.
template <class T> class ScopedComPtr {
public:
    ScopedComPtr() = default;
    ~ScopedComPtr()
    {
        if (Ptr)
            Ptr->Release();
    }
    ScopedComPtr(const ScopedComPtr&) = delete;
    ScopedComPtr& operator=(const ScopedComPtr&) = delete;

    T* operator->() const { return Ptr; }
    void** Receive() { return reinterpret_cast<void**>(&Ptr); }

private:
    T* Ptr = nullptr;
};

HRESULT SaveLink(
    const wchar_t* linkPath, const char* target, const char* workingFolder, const char* arguments)
{
    ScopedComPtr<IShellLinkA> link;
    HRESULT result
        = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive());
    if (FAILED(result))
        return result;
    // The setters' results are not used: a link without one of them still works.
    link->SetPath(target);
    link->SetWorkingDirectory(workingFolder);
    link->SetArguments(arguments ? arguments : "");
    // Show command 0 is SW_HIDE.
    link->SetShowCmd(0);
    link->SetIconLocation(target, 0);
    ScopedComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.Receive());
    if (FAILED(result))
        return result;
    return file->Save(linkPath, TRUE);
}

} // namespace

HRESULT SysUtil_CreateShellLink(
    const wchar_t* linkPath, const char* target, const char* workingFolder, const char* arguments)
{
    ScopedComInit com;
    HRESULT result = SaveLink(linkPath, target, workingFolder, arguments);
    // Success codes other than S_OK, such as S_FALSE, are folded into S_OK.
    return SUCCEEDED(result) ? S_OK : result;
}
