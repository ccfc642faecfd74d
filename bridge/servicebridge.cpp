#include "servicebridge.h"

#include "serviceeventsink.h"
#include "servicemediator.h"

#include <ocidl.h>
#include <wrl/client.h>

#include <memory>
#include <new>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace {

// One subscription to the service, from a successful Advise until the callback
// is cleared.
class Connection {
public:
    ~Connection()
    {
        if (point_ && cookie_)
            point_->Unadvise(cookie_);
        // COM may still hold the sink after Unadvise; a late call or release would
        // then run code of this library. Cut every outside reference first.
        if (sink_)
            CoDisconnectObject(sink_.Get(), 0);
    }

    HRESULT Subscribe(IrelServiceMediator* mediator, const ComCallback* callback)
    {
        sink_.Attach(new (std::nothrow) ServiceEventSink(callback));
        if (!sink_)
            return E_OUTOFMEMORY;
        ComPtr<IConnectionPointContainer> container;
        HRESULT hr = mediator->QueryInterface(IID_PPV_ARGS(&container));
        if (FAILED(hr))
            return hr;
        hr = container->FindConnectionPoint(DIID_IrelServiceMediatorEvents, &point_);
        if (FAILED(hr))
            return hr;
        DWORD cookie = 0;
        hr = point_->Advise(sink_.Get(), &cookie);
        // Another success code is no subscription we keep, but the service may
        // hold one: the cookie lets the destructor end it.
        if (SUCCEEDED(hr))
            cookie_ = cookie;
        return hr;
    }

    void Keep(ComPtr<IrelServiceMediator> mediator) { mediator_ = std::move(mediator); }

private:
    ComPtr<IrelServiceMediator> mediator_;
    ComPtr<IConnectionPoint> point_;
    ComPtr<ServiceEventSink> sink_;
    DWORD cookie_ = 0;
};

ComCallback Callback = nullptr;
// Deliberately not a static object with a destructor: releasing proxies while
// the process detaches the library could hang. A run that never clears its
// callback leaves the connection to the end of the process.
Connection* Current = nullptr;

void SendGroupDocument(IrelServiceMediator* mediator)
{
    BSTR text = nullptr;
    HRESULT hr = mediator->QueryGroups(&text);
    if (hr == S_OK && text && Callback)
        Callback(ComText_Group, text);
    SysFreeString(text);
}

// Once connected the library stays loaded to the end of the process: an event
// or release that COM delivers late must still find its code.
void PinLibrary()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
        reinterpret_cast<LPCWSTR>(&IrelRimoCom_SetCallback), &self);
}

void TryConnect()
{
    // A thread that is no single-threaded apartment would get the events on
    // one of COM's worker threads, not on the registering thread: stay away.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return;
    if (IrelRimoCom_ConnectService() == S_OK) {
        PinLibrary();
        return;
    }
    CoUninitialize();
}

void Disconnect()
{
    // Unadvise lets messages through: a registration arriving meanwhile must
    // find no connection, not one half deleted.
    delete std::exchange(Current, nullptr);
    CoUninitialize(); // balances the initialisation of the connecting call
}

} // namespace

void IrelRimoCom_SetCallback(ComCallback callback)
{
    Callback = callback;
    if (callback && !Current)
        TryConnect();
    else if (!callback && Current)
        Disconnect();
}

HRESULT IrelRimoCom_ConnectService()
{
    ComPtr<IrelServiceMediator> mediator;
    HRESULT hr = CoCreateInstance(CLSID_IrelServiceMediator, nullptr, CLSCTX_LOCAL_SERVER,
        IID_IrelServiceMediator, reinterpret_cast<void**>(mediator.GetAddressOf()));
    if (FAILED(hr))
        return hr;
    SendGroupDocument(mediator.Get());
    std::unique_ptr<Connection> connection(new (std::nothrow) Connection);
    if (!connection)
        return E_OUTOFMEMORY;
    hr = connection->Subscribe(mediator.Get(), &Callback);
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    connection->Keep(std::move(mediator));
    delete std::exchange(Current, connection.release());
    return S_OK;
}

bool IrelRimoCom_IsConnected()
{
    return Current != nullptr;
}
