// Factory, adapters and outputs of the stand-in screen.
#include "standin.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace standin {

namespace {

// The size every output gets from the size variable; false when it is unset or unreadable.
bool FixedOutputSize(int* width, int* height)
{
    char text[32];
    DWORD n = GetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, text, sizeof text);
    // GetEnvironmentVariableA returns the needed size when the buffer is too small, so n of 32 or
    // more means the value did not fit.
    if (n == 0 || n >= sizeof text)
        return false;
    // Both sides must parse and lie between 1 and 16384.
    return sscanf(text, "%dx%d", width, height) == 2 && *width > 0 && *height > 0 && *width <= 16384
        && *height <= 16384;
}

// The attached outputs side by side: each of the fixed size, or sharing the
// outputs' area with the last one taking the rest.
void PlaceOutputs(std::vector<AdapterSlot>& adapters, int attached)
{
    int fixedW = 0, fixedH = 0;
    const bool fixed = FixedOutputSize(&fixedW, &fixedH);
    const RECT area = StandinDxgi_OutputsArea();
    // Example: fixed size 800x600 with two attached outputs gives an area 1600 wide; otherwise the
    // area from StandinDxgi_OutputsArea is used.
    const int width = fixed ? fixedW * attached : area.right;
    const int height = fixed ? fixedH : area.bottom;
    int index = 0;
    for (AdapterSlot& adapter : adapters) {
        for (OutputSlot& slot : adapter.outputs) {
            // Detached outputs keep the rect they were made with; the division below runs only for
            // attached ones.
            if (!slot.attached)
                continue;
            const int part = width / attached;
            // Example: width 1000 and three attached outputs give part 333 and rects 0-333,
            // 333-666 and 666-1000, the last taking the remainder.
            slot.rect = { index * part, 0, index + 1 == attached ? width : (index + 1) * part, height };
            ++index;
        }
    }
}

// The layout from the file the environment names, so that a test can change
// the outputs of a program that runs as a process of its own.
bool ReadLayoutFile(char* text, size_t size)
{
    char path[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return false;
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    // Only the first line is read, and the test can rewrite the file between calls because it is
    // opened at each call.
    bool read = std::fgets(text, static_cast<int>(size), f) != nullptr;
    std::fclose(f);
    if (!read)
        return false;
    // A trailing line break is cut off; an empty line counts as no file, so the environment
    // variable is tried next.
    text[strcspn(text, "\r\n")] = '\0';
    return text[0] != '\0';
}

// The layout's letters as they are now.
std::string LayoutText()
{
    // The file wins, then the variable, then one attached output on one adapter.
    char text[64] = "a";
    if (!ReadLayoutFile(text, sizeof text)) {
        DWORD n = GetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, text, sizeof text);
        if (n == 0 || n >= sizeof text)
            strcpy(text, "a");
    }
    return text;
}

std::vector<AdapterSlot> ParseLayout(const std::string& text)
{
    std::vector<AdapterSlot> adapters(1);
    int attached = 0, ordinal = 0;
    // A comma starts a new adapter, '!' marks the current adapter as failing, 'd' adds a detached
    // output, any other character an attached one. Example: "ab,d!" gives adapter 0 with ordinals
    // 0 and 1 attached and a failing adapter 1 with detached ordinal 2.
    for (const char c : text) {
        if (c == ',') {
            adapters.emplace_back();
            continue;
        }
        if (c == '!') {
            adapters.back().fails = true;
            continue;
        }
        OutputSlot slot;
        slot.attached = c != 'd';
        // Ordinals run across all adapters, not per adapter.
        slot.ordinal = ordinal++;
        attached += slot.attached;
        adapters.back().outputs.push_back(slot);
    }
    PlaceOutputs(adapters, attached);
    return adapters;
}

} // namespace

std::vector<AdapterSlot> ReadLayout()
{
    return ParseLayout(LayoutText());
}

namespace {

// {0c3f6a52-91d4-4b7e-8a65-3e1f5d7c2b90}
const GUID kAdapterIdentity
    = { 0x0c3f6a52, 0x91d4, 0x4b7e, { 0x8a, 0x65, 0x3e, 0x1f, 0x5d, 0x7c, 0x2b, 0x90 } };

// The same adapters with the same outputs: a change of the outputs' places
// alone, as a mode change makes, is no change of the set.
bool SameAdapters(const std::vector<AdapterSlot>& a, const std::vector<AdapterSlot>& b)
{
    // Rects are not compared, so only a change in adapter count, failure marks, output count or
    // attachment makes the set differ.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].fails != b[i].fails || a[i].outputs.size() != b[i].outputs.size())
            return false;
        for (size_t o = 0; o < a[i].outputs.size(); ++o)
            if (a[i].outputs[o].attached != b[i].outputs[o].attached)
                return false;
    }
    return true;
}

class Factory final : public NotImpl_IDXGIFactory2 {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryAs<Factory, IDXGIFactory2, IDXGIFactory1, IDXGIFactory, IDXGIObject, IUnknown>(
            this, riid, out);
    }
    STANDIN_REFCOUNT

    HRESULT STDMETHODCALLTYPE EnumAdapters1(UINT index, IDXGIAdapter1** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        // Parsing again at each call lets places follow the current size variable and outputs area
        // while the set stays the one in made_.
        auto layout = ParseLayout(made_);
        if (index >= layout.size())
            return DXGI_ERROR_NOT_FOUND;
        // An adapter marked with '!' is listed but cannot be opened.
        if (layout[index].fails)
            return E_FAIL;
        *out = NewAdapter(this, index, layout[index].outputs);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumAdapters(UINT index, IDXGIAdapter** out) override
    {
        return EnumAdapters1(index, reinterpret_cast<IDXGIAdapter1**>(out));
    }
    // Becomes false as soon as the layout now read differs from made_ in its set of adapters and
    // outputs.
    WINBOOL STDMETHODCALLTYPE IsCurrent() override { return SameAdapters(ParseLayout(made_), ReadLayout()); }

private:
    // As the platform's factory, it lists the adapters and outputs there were
    // when it was made; their places follow the screen as it is now.
    const std::string made_ = LayoutText();
};

class Adapter final : public NotImpl_IDXGIAdapter1 {
public:
    Adapter(IDXGIFactory2* factory, UINT index, std::vector<OutputSlot> outputs)
        : factory_(AddRefed(factory))
        , index_(index)
        , outputs_(std::move(outputs))
    {
    }
    ~Adapter() { factory_->Release(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // The private identity lets IsOurAdapter recognise this class; it hands out this with a
        // new reference like any other interface.
        if (out && riid == kAdapterIdentity) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return QueryAs<Adapter, IDXGIAdapter1, IDXGIAdapter, IDXGIObject, IUnknown>(this, riid, out);
    }
    STANDIN_REFCOUNT

    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** out) override
    {
        return factory_->QueryInterface(riid, out);
    }
    HRESULT STDMETHODCALLTYPE EnumOutputs(UINT index, IDXGIOutput** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (index >= outputs_.size())
            return DXGI_ERROR_NOT_FOUND;
        *out = NewOutput(this, outputs_[index]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDesc1(DXGI_ADAPTER_DESC1* desc) override
    {
        if (!desc)
            return E_INVALIDARG;
        *desc = {};
        swprintf(desc->Description, 128, L"Software adapter %u", index_);
        // Distinct for each adapter index.
        desc->AdapterLuid.LowPart = 0x5100 + index_;
        desc->Flags = DXGI_ADAPTER_FLAG_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_ADAPTER_DESC* desc) override
    {
        // DXGI_ADAPTER_DESC1 begins with the fields of DXGI_ADAPTER_DESC, so its leading part is
        // copied.
        DXGI_ADAPTER_DESC1 full;
        HRESULT hr = GetDesc1(&full);
        if (SUCCEEDED(hr))
            memcpy(desc, &full, sizeof *desc);
        return hr;
    }

private:
    IDXGIFactory2* factory_;
    UINT index_;
    std::vector<OutputSlot> outputs_;
};

class Output final : public NotImpl_IDXGIOutput1 {
public:
    Output(IDXGIAdapter1* adapter, const OutputSlot& slot)
        : adapter_(AddRefed(adapter))
        , slot_(slot)
    {
    }
    ~Output() { adapter_->Release(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryAs<Output, IDXGIOutput1, IDXGIOutput, IDXGIObject, IUnknown>(this, riid, out);
    }
    STANDIN_REFCOUNT

    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** out) override
    {
        return adapter_->QueryInterface(riid, out);
    }
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_OUTPUT_DESC* desc) override
    {
        if (!desc)
            return E_INVALIDARG;
        *desc = {};
        // Ordinal 0 becomes DISPLAY1.
        swprintf(desc->DeviceName, 32, L"\\\\.\\DISPLAY%d", slot_.ordinal + 1);
        desc->DesktopCoordinates = slot_.rect;
        desc->AttachedToDesktop = slot_.attached;
        desc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
        // Detached outputs leave Monitor null; attached ones take the monitor at the centre of
        // their rectangle, or the primary.
        if (slot_.attached) {
            POINT centre
                = { (slot_.rect.left + slot_.rect.right) / 2, (slot_.rect.top + slot_.rect.bottom) / 2 };
            desc->Monitor = MonitorFromPoint(centre, MONITOR_DEFAULTTOPRIMARY);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DuplicateOutput(IUnknown* device, IDXGIOutputDuplication** out) override
    {
        // The slot is the one captured when the adapter was enumerated, not reread from the
        // current layout.
        return NewDuplication(this, slot_, device, out);
    }

private:
    IDXGIAdapter1* adapter_;
    OutputSlot slot_;
};

} // namespace

IDXGIFactory2* NewFactory()
{
    return new Factory;
}

IDXGIAdapter1* NewAdapter(IDXGIFactory2* factory, UINT index, std::vector<OutputSlot> outputs)
{
    return new Adapter(factory, index, std::move(outputs));
}

bool IsOurAdapter(IUnknown* adapter)
{
    void* self = nullptr;
    if (!adapter || FAILED(adapter->QueryInterface(kAdapterIdentity, &self)))
        return false;
    // Drops the reference the query added; only success matters.
    static_cast<IUnknown*>(self)->Release();
    return true;
}

IDXGIOutput1* NewOutput(IDXGIAdapter1* adapter, const OutputSlot& slot)
{
    return new Output(adapter, slot);
}

} // namespace standin

extern "C" HRESULT WINAPI CreateDXGIFactory1(REFIID riid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    IDXGIFactory2* factory = standin::NewFactory();
    // The Release drops the reference NewFactory handed back, so the caller holds only what
    // QueryInterface gave it.
    HRESULT hr = factory->QueryInterface(riid, out);
    factory->Release();
    return hr;
}

extern "C" HRESULT WINAPI CreateDXGIFactory(REFIID riid, void** out)
{
    return CreateDXGIFactory1(riid, out);
}
