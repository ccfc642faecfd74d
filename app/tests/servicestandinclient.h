#pragma once

// The lighting service stand-in as the end-to-end tests drive it: a text
// raised as the service's event, and whether RIMO.exe's bridge listens.
#include "rimoprocesstest.h"

#include "irelservice.h"

#include <wrl/client.h>

// Events of the service about the terminal: taken into a group, let go.
constexpr wchar_t ServiceTerminalHeld[] = L"<device key=\"Terminal\"><ingroup>1</ingroup></device>";
constexpr wchar_t ServiceTerminalReleased[] = L"<device key=\"Terminal\"><ingroup>0</ingroup></device>";

class ServiceStandinClient {
public:
    ServiceStandinClient()
        : FComReady(SUCCEEDED(CoInitialize(nullptr)))
    {
    }
    ~ServiceStandinClient()
    {
        FService.Reset();
        if (FComReady)
            CoUninitialize();
    }
    ServiceStandinClient(const ServiceStandinClient&) = delete;
    ServiceStandinClient& operator=(const ServiceStandinClient&) = delete;

    // False when the stand-in is not registered in the prefix.
    bool Connect()
    {
        return FComReady
            && CoCreateInstance(
                   CLSID_IrelServiceStandin, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&FService))
            == S_OK;
    }
    // True once some program's bridge subscribed to the events.
    bool WaitForListener()
    {
        return FService && WaitFor([&] {
            LONG sinks = 0;
            FService->SinkCount(&sinks);
            return sinks > 0;
        });
    }
    // True once the stand-in has delivered the event.
    bool Raise(const wchar_t* document)
    {
        if (!FService)
            return false;
        LONG before = 0;
        FService->EventsDone(&before);
        BSTR text = SysAllocString(document);
        const HRESULT hr = FService->RaiseText(text);
        SysFreeString(text);
        return hr == S_OK && WaitFor([&] {
            LONG done = 0;
            FService->EventsDone(&done);
            return done > before;
        });
    }

    // The service takes the terminal into a group for a second.
    bool HoldForASecond()
    {
        if (!Raise(ServiceTerminalHeld))
            return false;
        Pump(1000);
        return true;
    }

private:
    bool FComReady;
    Microsoft::WRL::ComPtr<IServiceStandinControl> FService;
};
