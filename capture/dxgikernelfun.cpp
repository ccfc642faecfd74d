#include "dxgikernelfun.h"

#include "dxgicomutil.h"
#include "dxgid3dutil.h"

#include <new>

namespace {
// Kept for the life of the process and replaced only when it no longer lists
// the system's adapters. Written on the main thread alone; the capture threads
// take their own reference under the lock.
SRWLOCK factoryLock = SRWLOCK_INIT;
IDXGIFactory2* factory = nullptr;
clQuonObjectList* adapters = nullptr;
clQuonObjectList* outputs = nullptr;

// The old factory lives on in the adapters listed from it and in whoever
// still holds a reference.
void FactoryReplace(IDXGIFactory2* made)
{
    AcquireSRWLockExclusive(&factoryLock);
    IDXGIFactory2* old = factory;
    factory = made;
    ReleaseSRWLockExclusive(&factoryLock);
    ReleaseAndClear(old);
}

} // namespace

clDxgiAdapter::~clDxgiAdapter()
{
    ReleaseAndClear(Adapter);
}

clDxgiOutput::clDxgiOutput()
{
    ZeroMemory(&Desc, sizeof Desc);
}

clDxgiOutput::~clDxgiOutput()
{
    ReleaseAndClear(Output);
}

bool DxgiKernel_Init()
{
    // A sink left by an earlier failed start is reused, not replaced.
    if (!Dxgi_LogSink()) {
        auto* log = new (std::nothrow) clDxgiLog;
        if (!log)
            return false;
        log->Enabled = 0;
        Dxgi_SetLogSink(log);
    }
    if (!DxgiListsCreate())
        return false;
    // Lists left filled by an earlier failed start would list everything twice.
    DxgiListsClear();
    return DxgiScan();
}

void DxgiKernel_Free()
{
    DxgiListsFree();
    delete Dxgi_LogSink();
    Dxgi_SetLogSink(nullptr);
}

HRESULT DxgiFactoryCreate()
{
    // A factory lists the adapters there were when it was made: after a wake,
    // a dock or a driver update only a new one lists those there are now.
    if (factory && factory->IsCurrent())
        return S_OK;
    IDXGIFactory2* made = nullptr;
    HRESULT hr = Dxgi_CreateFactory1(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(&made));
    if (hr != S_OK) {
        ReleaseAndClear(made);
        Dxgi_LogError("CreateDXGIFactory1 fail", hr);
        return hr;
    }
    FactoryReplace(made);
    return S_OK;
}

Microsoft::WRL::ComPtr<IDXGIFactory2> DxgiFactoryAcquire()
{
    AcquireSRWLockShared(&factoryLock);
    Microsoft::WRL::ComPtr<IDXGIFactory2> held(factory);
    ReleaseSRWLockShared(&factoryLock);
    return held;
}

bool DxgiListsCreate()
{
    if (!adapters)
        adapters = new (std::nothrow) clQuonObjectList;
    if (!outputs)
        outputs = new (std::nothrow) clQuonObjectList;
    return adapters && outputs;
}

void DxgiListsFree()
{
    delete outputs;
    outputs = nullptr;
    delete adapters;
    adapters = nullptr;
}

void DxgiListsClear()
{
    if (outputs)
        outputs->Clear();
    if (adapters)
        adapters->Clear();
}

clDxgiAdapter* DxgiAdapterFirst()
{
    return adapters ? static_cast<clDxgiAdapter*>(adapters->First()) : nullptr;
}

clDxgiOutput* DxgiOutputFirst()
{
    return outputs ? static_cast<clDxgiOutput*>(outputs->First()) : nullptr;
}

clDxgiAdapter* DxgiAdapterFind(int32_t adapterIndex)
{
    for (auto* a = DxgiAdapterFirst(); a; a = static_cast<clDxgiAdapter*>(a->Next))
        if (a->AdapterIndex == adapterIndex)
            return a;
    return nullptr;
}

bool DxgiScan()
{
    return DxgiFactoryCreate() == S_OK && DxgiScanAdapters() && DxgiScanOutputs();
}

namespace {
void DxgiAdapterAdd(int32_t index, IDXGIAdapter1* adapter)
{
    auto* item = new (std::nothrow) clDxgiAdapter;
    if (!item) {
        Dxgi_LogError("DxgiScanAdapters - DxgiAdapterAdd fail", E_OUTOFMEMORY);
        adapter->Release();
        return;
    }
    item->AdapterIndex = index;
    item->Adapter = adapter;
    adapters->Append(item);
    item->Owner = adapters;
}

void DxgiOutputAdd(int32_t adapterIndex, int32_t outputIndex, IDXGIOutput* output)
{
    DXGI_OUTPUT_DESC desc;
    ZeroMemory(&desc, sizeof desc);
    output->GetDesc(&desc); // an output without a description is dropped as detached
    clDxgiOutput* item = desc.AttachedToDesktop ? new (std::nothrow) clDxgiOutput : nullptr;
    if (!item) {
        output->Release();
        return;
    }
    item->AdapterIndex = adapterIndex;
    item->OutputIndex = outputIndex;
    item->Output = output;
    item->Desc = desc;
    outputs->Append(item);
    item->Owner = outputs;
}
} // namespace

bool DxgiScanAdapters()
{
    if (!factory || !adapters)
        return false;
    for (UINT index = 0;; ++index) {
        IDXGIAdapter1* adapter = nullptr;
        HRESULT hr = factory->EnumAdapters1(index, &adapter);
        if (hr == DXGI_ERROR_NOT_FOUND)
            return true;
        if (hr != S_OK) {
            Dxgi_LogError("DxgiScanAdapters - EnumAdapters fail", hr);
            return false;
        }
        DxgiAdapterAdd(int32_t(index), adapter);
    }
}

bool DxgiScanOutputs()
{
    for (auto* a = DxgiAdapterFirst(); a; a = static_cast<clDxgiAdapter*>(a->Next))
        if (!DxgiAdapterScanOutputs(a->AdapterIndex, a->Adapter))
            return false;
    return true;
}

bool DxgiAdapterScanOutputs(int32_t adapterIndex, IDXGIAdapter1* adapter)
{
    if (!outputs)
        return false;
    for (UINT index = 0;; ++index) {
        IDXGIOutput* output = nullptr;
        HRESULT hr = adapter->EnumOutputs(index, &output);
        if (hr == DXGI_ERROR_NOT_FOUND)
            return true;
        if (hr != S_OK) {
            Dxgi_LogError("DxgiAdapterScanOutputs - EnumOutputs fail", hr);
            return false;
        }
        DxgiOutputAdd(adapterIndex, int32_t(index), output);
    }
}

RECT DxgiOutputDesktopRect(const clDxgiOutput* output)
{
    return output->Desc.DesktopCoordinates;
}

bool DxgiGetDesktopRect(RECT* rect)
{
    const clDxgiOutput* o = DxgiOutputFirst();
    if (!o)
        return false;
    *rect = DxgiOutputDesktopRect(o);
    for (o = static_cast<const clDxgiOutput*>(o->Next); o; o = static_cast<const clDxgiOutput*>(o->Next)) {
        const RECT r = DxgiOutputDesktopRect(o);
        rect->left = r.left < rect->left ? r.left : rect->left;
        rect->top = r.top < rect->top ? r.top : rect->top;
        rect->right = r.right > rect->right ? r.right : rect->right;
        rect->bottom = r.bottom > rect->bottom ? r.bottom : rect->bottom;
    }
    return true;
}
