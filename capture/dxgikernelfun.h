#pragma once
// The capture library's shared state: the factory, the adapter and output
// lists, and the start and end of the library.

#include "dxgilogutil.h"
#include "quonobject.h"

#include <d3d11.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

class clDxgiAdapter : public clQuonObject {
public:
    ~clDxgiAdapter() override;

    int32_t AdapterIndex = -1;
    IDXGIAdapter1* Adapter = nullptr; // owned
};

class clDxgiOutput : public clQuonObject {
public:
    clDxgiOutput();
    ~clDxgiOutput() override;

    int32_t AdapterIndex = -1;
    int32_t OutputIndex = -1;
    IDXGIOutput* Output = nullptr; // owned
    DXGI_OUTPUT_DESC Desc;
};

#ifdef RIMO_32BIT
static_assert(sizeof(DXGI_OUTPUT_DESC) == 92, "output description as the 32-bit runtime lays it out");
#endif

bool DxgiKernel_Init();
void DxgiKernel_Free();

// Makes the factory when there is none or it is no longer current; a failure
// leaves the old one in place.
HRESULT DxgiFactoryCreate();
// The factory, with a reference the caller owns, or null; callable from any thread.
Microsoft::WRL::ComPtr<IDXGIFactory2> DxgiFactoryAcquire();

bool DxgiListsCreate();
void DxgiListsFree();
void DxgiListsClear();
clDxgiAdapter* DxgiAdapterFirst();
clDxgiOutput* DxgiOutputFirst();
clDxgiAdapter* DxgiAdapterFind(int32_t adapterIndex);

bool DxgiScan();
bool DxgiScanAdapters();
bool DxgiScanOutputs();
bool DxgiAdapterScanOutputs(int32_t adapterIndex, IDXGIAdapter1* adapter);

RECT DxgiOutputDesktopRect(const clDxgiOutput* output);
bool DxgiGetDesktopRect(RECT* rect);
