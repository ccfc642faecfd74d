// The lighting service stand-in: a COM local server.
//   IrelServiceStandin.exe /RegServer     register the class and the type library
//   IrelServiceStandin.exe /UnregServer   remove the class (the interfaces stay)
//   IrelServiceStandin.exe -Embedding     serve (COM starts it so)
#include "servicestandinend.h"
#include "standinmediator.h"

#include <oleauto.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring ClassKey()
{
    wchar_t clsid[64];
    StringFromGUID2(CLSID_IrelServiceStandin, clsid, 64);
    return std::wstring(L"CLSID\\") + clsid;
}

std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

bool SetDefaultValue(const std::wstring& key, const std::wstring& value)
{
    HKEY handle;
    if (RegCreateKeyExW(
            HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    LSTATUS status = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

int Register()
{
    std::wstring program = ProgramPath();
    if (program.empty())
        return 1;
    ITypeLib* library = nullptr;
    // The type library is resource 1 of this program.
    if (FAILED(LoadTypeLibEx(program.c_str(), REGKIND_REGISTER, &library)))
        return 2;
    library->Release();
    std::wstring key = ClassKey();
    if (!SetDefaultValue(key, L"Lighting service stand-in")
        || !SetDefaultValue(key + L"\\LocalServer32", L"\"" + program + L"\""))
        return 3;
    return 0;
}

int Unregister()
{
    LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey().c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? 0 : 1;
}

class ClassFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return StandinMediator::Instance().QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        locks += lock ? 1 : -1;
        return S_OK;
    }
    int locks = 0;
};

ClassFactory Factory;
DWORD Registration = 0;

constexpr UINT_PTR IdleTimer = 1;
constexpr UINT IdleMs = 1000;

bool Idle()
{
    return !StandinMediator::Instance().InUse() && Factory.locks <= 0;
}

// The class object goes first, so that no activation is handed this server
// once it ends.
void RevokeClassObject()
{
    if (!Registration)
        return;
    CoRevokeClassObject(Registration);
    Registration = 0;
}

// Ends the server once it has been idle for a while. An activation that
// slipped in before the revocation keeps the server up until its object is
// released again.
void EndIfIdle(HWND window)
{
    KillTimer(window, IdleTimer);
    if (!Idle())
        return;
    RevokeClassObject();
    if (Idle())
        PostQuitMessage(0);
}

// Asked to end (WM_CLOSE to the event window), as when a client that held the
// mediator died without releasing it: Wine never runs such references down.
// The clients left are cut off, and the server ends revoked, as a killed one
// would not: Wine's class table keeps a killed server's entry and hands it to
// every later activation, which then fails with RPC_S_SERVER_UNAVAILABLE.
void EndOnRequest()
{
    RevokeClassObject();
    CoDisconnectObject(static_cast<IServiceMediator*>(&StandinMediator::Instance()), 0);
    PostQuitMessage(0);
}

LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_STANDIN_DELIVER:
        StandinMediator::Instance().DeliverQueuedEvents();
        return 0;
    case WM_STANDIN_IDLE:
        SetTimer(window, IdleTimer, IdleMs, nullptr);
        return 0;
    case WM_TIMER:
        if (wparam == IdleTimer)
            EndIfIdle(window);
        return 0;
    case WM_CLOSE:
        EndOnRequest();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND CreateEventWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = EventWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ServiceStandin_WindowClass;
    if (!RegisterClassW(&windowClass))
        return nullptr;
    return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
        windowClass.hInstance, nullptr);
}

int Serve()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    int result = 0;
    HWND window = CreateEventWindow();
    if (!window
        || FAILED(CoRegisterClassObject(
            CLSID_IrelServiceStandin, &Factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &Registration))) {
        result = 2;
    } else {
        StandinMediator::Instance().SetEventWindow(window);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        RevokeClassObject();
    }
    if (window)
        DestroyWindow(window);
    CoUninitialize();
    return result;
}

bool IsOption(const wchar_t* argument, const wchar_t* name)
{
    return (argument[0] == L'/' || argument[0] == L'-') && lstrcmpiW(argument + 1, name) == 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    int result = 0;
    if (arguments && count > 1 && IsOption(arguments[1], L"RegServer"))
        result = Register();
    else if (arguments && count > 1 && IsOption(arguments[1], L"UnregServer"))
        result = Unregister();
    else
        result = Serve();
    LocalFree(arguments);
    return result;
}
