#pragma once
// Internals shared by the units of the software DXGI / Direct3D 11 stand-in.

#include <windows.h>

#include <d3d11.h>
#include <dxgi1_2.h>

#include "dxgistandin.h"
#include "notimpl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace standin {

// Reference count and the IUnknown trio for classes with one identity.
#define STANDIN_REFCOUNT                                                                                     \
    ULONG STDMETHODCALLTYPE AddRef() override                                                                \
    {                                                                                                        \
        return ++refs_;                                                                                      \
    }                                                                                                        \
    ULONG STDMETHODCALLTYPE Release() override                                                               \
    {                                                                                                        \
        ULONG n = --refs_;                                                                                   \
        if (n == 0)                                                                                          \
            delete this;                                                                                     \
        return n;                                                                                            \
    }                                                                                                        \
    std::atomic<ULONG> refs_ { 1 };

// Releases and then nulls the variable, so a second call on the same pointer does nothing; a null
// pointer is accepted.
template <class T> void SafeRelease(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Returns its argument with one more reference, so a caller can store or hand out a pointer it
// also keeps in one expression; null passes through untouched.
template <class T> T* AddRefed(T* p)
{
    if (p)
        p->AddRef();
    return p;
}

// Answers QueryInterface for one of the listed interfaces with that base of self.
template <class Self, class... Is> HRESULT QueryAs(Self* self, REFIID riid, void** out)
{
    // A null out pointer is refused before anything is written; otherwise *out is cleared first,
    // so a miss always leaves it null as COM requires.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The fold over || stops at the first listed interface whose IID matches, and static_cast
    // picks that base subobject of Self. This matters for a class with several bases such as
    // Texture, where each interface sits at its own address: asking a Texture for IDXGIResource
    // stores its IDXGIResource base, not the ID3D11Texture2D one.
    bool found = ((riid == __uuidof(Is) ? (*out = static_cast<Is*>(self), true) : false) || ...);
    if (!found)
        return E_NOINTERFACE;
    // Whichever base was stored, AddRef reaches the object's one count, so a successful query
    // always hands out an owned reference.
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
}

// ---- counters ----
struct Counters {
    // Atomic so that devices and duplications on any thread can add to them without a lock.
    std::atomic<uint64_t> frames { 0 }, copied { 0 }, mapped { 0 }, staging { 0 };
};
// Returns a reference, so every caller adds to the same Counters object.
Counters& Stats();

// ---- outputs ----
struct OutputSlot {
    // Desktop coordinates of the output; the tests expect an empty rectangle for a detached
    // output.
    RECT rect {};
    bool attached = false;
    int ordinal = 0; // across all adapters, for names and the duplication limit
};
struct AdapterSlot {
    // Set for a "!" group of the layout: enumerating this adapter fails with E_FAIL.
    bool fails = false;
    std::vector<OutputSlot> outputs;
};
// Gives one AdapterSlot per comma-separated group of the layout; in the tests "a,da" yields
// adapter 0 with one output and adapter 1 with a detached and an attached one.
std::vector<AdapterSlot> ReadLayout();

IDXGIFactory2* NewFactory();
// The outputs are taken by value, so the adapter keeps its own list of slots, independent of what
// the layout says later.
IDXGIAdapter1* NewAdapter(IDXGIFactory2* factory, UINT index, std::vector<OutputSlot> outputs);
// Only adapters of our factory lead to the stand-in screen.
bool IsOurAdapter(IUnknown* adapter);
IDXGIOutput1* NewOutput(IDXGIAdapter1* adapter, const OutputSlot& slot);
// The slot's ordinal is what a frame pushed for one output is matched against.
HRESULT NewDuplication(
    IDXGIOutput1* output, const OutputSlot& slot, IUnknown* device, IDXGIOutputDuplication** out);

// ---- scripted frames ----
// A part of a frame image: rect's pixels, top row first.
struct ScriptedPatch {
    RECT rect {};
    // Holds rect's width times height values, row by row.
    std::vector<uint32_t> pixels;
};
struct ScriptedFrame {
    HRESULT result = S_OK;
    std::vector<DXGI_OUTDUPL_MOVE_RECT> moves;
    std::vector<RECT> dirty;
    std::vector<uint32_t> pixels; // the whole image, or empty
    std::vector<ScriptedPatch> patches; // or only what changed
    UINT flags = 0;
    UINT accumulated = 1; // frames merged into this one
};
bool ScriptedMode();

// A duplication's place in the script: it takes the frames pushed for its
// output, then those pushed for any output, and sleeps on its own event while
// there are none.
class FrameWaiter {
public:
    // The ordinal selects which output's frames are taken before the shared ones.
    explicit FrameWaiter(int ordinal);
    ~FrameWaiter();
    // Not copyable: the object owns its event handle, and a copy would share it.
    FrameWaiter(const FrameWaiter&) = delete;
    FrameWaiter& operator=(const FrameWaiter&) = delete;
    // Waits up to ms for the next scripted answer; false on a time-out.
    bool Take(DWORD ms, ScriptedFrame* frame);

private:
    int ordinal_;
    HANDLE ready_;
};

// ---- keyed mutex ----
class KeyedMutexState {
public:
    // Holder identifies the acquiring texture. As the tests show, it succeeds only when the mutex
    // is free and its key equals key, answers WAIT_TIMEOUT after ms otherwise, and gives
    // WAIT_ABANDONED to the first acquirer after a Drop.
    HRESULT Acquire(const void* holder, UINT64 key, DWORD ms);
    // Only the current holder may release; anyone else gets DXGI_ERROR_INVALID_CALL. On success
    // the given key becomes the one the next Acquire must name.
    HRESULT Release(const void* holder, UINT64 key);
    // The holder went away while holding: the next acquirer gets WAIT_ABANDONED.
    void Drop(const void* holder);

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    // Waiters in Acquire sleep on this under lock_ and wake when a release or drop changes the key
    // or holder.
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    // The key the next acquirer must name; it starts at 0, as the test of an unused mutex relies
    // on.
    UINT64 key_ = 0;
    const void* holder_ = nullptr;
    bool abandoned_ = false;
};

// ---- resources ----
// Pixel storage of a texture, shared by every device that opened it. Only the
// most detailed mip level holds pixels.
struct TextureData {
    D3D11_TEXTURE2D_DESC desc {};
    // Bytes per row, which may exceed width times FormatBytes; the tests expect a padded pitch on
    // a mapped staging texture.
    UINT pitch = 0;
    // Holds pitch times height bytes of the most detailed level.
    std::vector<uint8_t> bits;
    std::unique_ptr<KeyedMutexState> mutex; // only with SHARED_KEYEDMUTEX
    // Null until the texture is registered for sharing.
    HANDLE shared = nullptr;
    // No bounds check: y must be below desc.Height.
    uint8_t* Row(UINT y) { return bits.data() + size_t(y) * pitch; }
};

class Device;

// Every child object of a device: holds the device, as the runtime does, and
// unbinds itself from the device's context when it dies.
class Child {
public:
    explicit Child(Device* device);
    virtual ~Child();
    // A raw pointer with no reference added; it is valid as long as the child lives.
    Device* Owner() const { return device_; }

private:
    Device* device_;
};

class Texture;
class ShaderResourceView;
class RenderTargetView;
class Buffer;
class InputLayout;
class Sampler;

class Context;

// The one identity behind ID3D11Device; its immediate context forwards its own count here.
class Device final : public NotImpl_ID3D11Device {
public:
    Device(IDXGIAdapter1* adapter, D3D_FEATURE_LEVEL level);
    ~Device();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // On the last release the device deletes itself, and with it the context it owns.
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE CreateBuffer(
        const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* init, ID3D11Buffer** out) override;
    HRESULT STDMETHODCALLTYPE CreateTexture2D(
        const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* init, ID3D11Texture2D** out) override;
    HRESULT STDMETHODCALLTYPE CreateShaderResourceView(ID3D11Resource* resource,
        const D3D11_SHADER_RESOURCE_VIEW_DESC* desc, ID3D11ShaderResourceView** out) override;
    HRESULT STDMETHODCALLTYPE CreateRenderTargetView(ID3D11Resource* resource,
        const D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** out) override;
    HRESULT STDMETHODCALLTYPE CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
        const void* code, SIZE_T length, ID3D11InputLayout** out) override;
    HRESULT STDMETHODCALLTYPE CreateVertexShader(
        const void* code, SIZE_T length, ID3D11ClassLinkage* linkage, ID3D11VertexShader** out) override;
    HRESULT STDMETHODCALLTYPE CreatePixelShader(
        const void* code, SIZE_T length, ID3D11ClassLinkage* linkage, ID3D11PixelShader** out) override;
    HRESULT STDMETHODCALLTYPE CreateSamplerState(
        const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) override;
    HRESULT STDMETHODCALLTYPE OpenSharedResource(HANDLE handle, REFIID riid, void** out) override;
    D3D_FEATURE_LEVEL STDMETHODCALLTYPE GetFeatureLevel() override { return level_; }
    UINT STDMETHODCALLTYPE GetCreationFlags() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetDeviceRemovedReason() override { return S_OK; }
    void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** out) override;

    // Unlike GetImmediateContext, this adds no reference.
    Context* Immediate() const { return context_; }
    IDXGIAdapter1* Adapter() const { return adapter_; }
    // A texture of this device over existing pixels (shared or duplicated).
    Texture* Wrap(std::shared_ptr<TextureData> data);

private:
    std::atomic<ULONG> refs_ { 1 };
    IDXGIAdapter1* adapter_;
    D3D_FEATURE_LEVEL level_;
    // Owned by the device and created with it.
    Context* context_;
};

// Our own device behind any interface pointer of it, or null.
Device* AsDevice(IUnknown* unknown);

// One object behind four interfaces. QueryAs hands out each base, so the IDXGIKeyedMutex obtained
// from a texture keeps that same texture alive.
class Texture final : public NotImpl_ID3D11Texture2D,
                      public NotImpl_IDXGIResource,
                      public NotImpl_IDXGISurface,
                      public NotImpl_IDXGIKeyedMutex,
                      public Child {
public:
    Texture(Device* device, std::shared_ptr<TextureData> data);
    ~Texture() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT

    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* type) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** out) override;
    HRESULT STDMETHODCALLTYPE GetSharedHandle(HANDLE* handle) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SURFACE_DESC* desc) override;
    // The tests show this refused with DXGI_ERROR_INVALID_CALL while already mapped, and for a
    // texture without CPU read access.
    HRESULT STDMETHODCALLTYPE Map(DXGI_MAPPED_RECT* rect, UINT flags) override;
    HRESULT STDMETHODCALLTYPE Unmap() override;
    HRESULT STDMETHODCALLTYPE AcquireSync(UINT64 key, DWORD ms) override;
    HRESULT STDMETHODCALLTYPE ReleaseSync(UINT64 key) override;

    TextureData& Data() { return *data_; }
    // Returns the owning pointer, so another texture or the share registry can keep the pixels
    // alive after this texture is gone.
    const std::shared_ptr<TextureData>& Shared() { return data_; }

private:
    std::shared_ptr<TextureData> data_;
    // True between a successful Map and its Unmap; a second Map or an unpaired Unmap is refused.
    bool mapped_ = false;
};

// Our texture behind a resource pointer, or null.
Texture* AsTexture(ID3D11Resource* resource);
// Bytes per pixel of the formats the stand-in keeps, 0 for the others.
UINT FormatBytes(DXGI_FORMAT format);
// The tests show E_INVALIDARG for a zero width and for a staging texture with bind flags.
HRESULT NewTextureData(const D3D11_TEXTURE2D_DESC& desc, std::shared_ptr<TextureData>* out);
// RegisterShared hands out a handle for the data, and FindShared gives back what was registered
// under one; OpenSharedResource refuses an unknown handle with E_INVALIDARG.
HANDLE RegisterShared(const std::shared_ptr<TextureData>& data);
std::shared_ptr<TextureData> FindShared(HANDLE handle);

class ShaderResourceView final : public NotImpl_ID3D11ShaderResourceView, public Child {
public:
    ShaderResourceView(Device* device, Texture* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
    ~ShaderResourceView() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override { *desc = desc_; }
    Texture* Target() const { return texture_; }

private:
    Texture* texture_;
    D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
};

class RenderTargetView final : public NotImpl_ID3D11RenderTargetView, public Child {
public:
    RenderTargetView(Device* device, Texture* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc);
    ~RenderTargetView() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) override { *desc = desc_; }
    Texture* Target() const { return texture_; }

private:
    Texture* texture_;
    D3D11_RENDER_TARGET_VIEW_DESC desc_;
};

class Buffer final : public NotImpl_ID3D11Buffer, public Child {
public:
    // The vector's size is ByteWidth, and it starts zero-filled.
    Buffer(Device* device, const D3D11_BUFFER_DESC& desc)
        : Child(device)
        , desc_(desc)
        , bytes_(desc.ByteWidth)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* type) override
    {
        *type = D3D11_RESOURCE_DIMENSION_BUFFER;
    }
    void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = desc_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    D3D11_BUFFER_DESC desc_;
    std::vector<uint8_t> bytes_;
};

class InputLayout final : public NotImpl_ID3D11InputLayout, public Child {
public:
    InputLayout(Device* device, UINT positionOffset, UINT texcoordOffset)
        : Child(device)
        , position(positionOffset)
        , texcoord(texcoordOffset)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    const UINT position, texcoord; // byte offsets in the vertex
};

class Sampler final : public NotImpl_ID3D11SamplerState, public Child {
public:
    Sampler(Device* device, const D3D11_SAMPLER_DESC& desc)
        : Child(device)
        , desc_(desc)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* desc) override { *desc = desc_; }
    // Only the exact MIN_MAG_MIP_POINT filter counts as point sampling; any other value, including
    // other point combinations, gives false.
    bool Point() const { return desc_.Filter == D3D11_FILTER_MIN_MAG_MIP_POINT; }

private:
    D3D11_SAMPLER_DESC desc_;
};

// Any valid shader container plays the pass-through pair.
template <class Base, class I> class Shader final : public Base, public Child {
public:
    explicit Shader(Device* device)
        : Child(device)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    STANDIN_REFCOUNT
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
};
using VertexShader = Shader<NotImpl_ID3D11VertexShader, ID3D11VertexShader>;
using PixelShader = Shader<NotImpl_ID3D11PixelShader, ID3D11PixelShader>;

// True for a DXBC container whose size and checksum are right.
bool ValidShaderContainer(const void* code, SIZE_T length);

// The only context a device has.
class Context final : public NotImpl_ID3D11DeviceContext {
public:
    explicit Context(Device* device)
        : device_(device)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    // Holding the context therefore keeps the whole device alive.
    ULONG STDMETHODCALLTYPE AddRef() override { return device_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return device_->Release(); }
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override;
    D3D11_DEVICE_CONTEXT_TYPE STDMETHODCALLTYPE GetType() override { return D3D11_DEVICE_CONTEXT_IMMEDIATE; }

    void STDMETHODCALLTYPE RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
    void STDMETHODCALLTYPE IASetInputLayout(ID3D11InputLayout* layout) override;
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers,
        const UINT* strides, const UINT* offsets) override;
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;
    void STDMETHODCALLTYPE VSSetShader(
        ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void STDMETHODCALLTYPE PSSetShader(
        ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void STDMETHODCALLTYPE PSSetShaderResources(
        UINT slot, UINT count, ID3D11ShaderResourceView* const* views) override;
    void STDMETHODCALLTYPE PSSetSamplers(UINT slot, UINT count, ID3D11SamplerState* const* samplers) override;
    void STDMETHODCALLTYPE OMSetBlendState(
        ID3D11BlendState* state, const FLOAT factor[4], UINT mask) override;
    void STDMETHODCALLTYPE OMSetRenderTargets(
        UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) override;
    void STDMETHODCALLTYPE Draw(UINT count, UINT start) override;
    void STDMETHODCALLTYPE CopySubresourceRegion(ID3D11Resource* dst, UINT dstSub, UINT x, UINT y, UINT z,
        ID3D11Resource* src, UINT srcSub, const D3D11_BOX* box) override;
    void STDMETHODCALLTYPE UpdateSubresource(ID3D11Resource* dst, UINT sub, const D3D11_BOX* box,
        const void* data, UINT rowPitch, UINT depthPitch) override;

    // A dying child is never left bound.
    void Unbind(const Child* child);

private:
    struct Vertex {
        // Position and texture coordinate of one vertex, read from the bound buffer at the
        // layout's offsets.
        double x, y, u, v;
    };
    bool ReadVertex(UINT index, Vertex* vertex) const;
    void DrawTriangle(const Vertex* v, TextureData& target, TextureData& source) const;
    // Serves a quad drawn in one Draw, which may be copied by rows; the tests require the same
    // pixels as drawing its two triangles apart.
    bool CopyQuad(const Vertex* v, TextureData& target, TextureData& source) const;

    // Not counted: the context lives inside the device and never outlives it.
    Device* device_;
    D3D11_VIEWPORT viewport_ {};
    // False until RSSetViewports has given a viewport.
    bool haveViewport_ = false;
    // These bound pointers carry no references; Unbind nulls any that point at a dying child.
    InputLayout* layout_ = nullptr;
    Buffer* vertices_ = nullptr;
    UINT stride_ = 0, offset_ = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Child* vertexShader_ = nullptr;
    Child* pixelShader_ = nullptr;
    ShaderResourceView* resource_ = nullptr;
    Sampler* sampler_ = nullptr;
    RenderTargetView* target_ = nullptr;
};

} // namespace standin
