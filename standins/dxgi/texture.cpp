#include "standin.h"

#include <map>
#include <mutex>

namespace standin {

Counters& Stats()
{
    // One process-wide counter set, built on first use.
    static Counters counters;
    return counters;
}

Child::Child(Device* device)
    : device_(device)
{
    // Each child holds a device reference for its whole life, so Owner() stays valid.
    device_->AddRef();
}

Child::~Child()
{
    // Unbinding comes before Release because that release may free the device and its immediate
    // context.
    device_->Immediate()->Unbind(this);
    device_->Release();
}

UINT FormatBytes(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        return 4;
    default:
        // Zero marks an unsupported format, and NewTextureData rejects any description whose
        // format gives 0.
        return 0;
    }
}

namespace {

UINT FullMipCount(UINT width, UINT height)
{
    // Counts the levels of a full chain by halving the longer side: 5 x 3 gives sizes 5, 2, 1 and
    // so 3 levels.
    UINT levels = 1;
    for (UINT size = width > height ? width : height; size > 1; size /= 2)
        ++levels;
    return levels;
}

bool ValidUsage(const D3D11_TEXTURE2D_DESC& d)
{
    const UINT bindable = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
        // Default textures may only be bound for shader reading and rendering, and may have no CPU
        // access.
        return d.CPUAccessFlags == 0 && (d.BindFlags & ~bindable) == 0;
    case D3D11_USAGE_STAGING:
        // Staging textures need some CPU access and may have no binds or misc flags, so a shared
        // staging texture is refused.
        return d.CPUAccessFlags != 0 && d.BindFlags == 0 && d.MiscFlags == 0;
    default:
        return false; // immutable and dynamic textures are not kept
    }
}

} // namespace

HRESULT NewTextureData(const D3D11_TEXTURE2D_DESC& desc, std::shared_ptr<TextureData>* out)
{
    const UINT bytes = FormatBytes(desc.Format);
    // Only single-slice, single-sample 2D textures within the D3D11 size limit and in a supported
    // format pass.
    if (!bytes || desc.Width == 0 || desc.Height == 0 || desc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION
        || desc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || desc.ArraySize != 1
        || desc.SampleDesc.Count != 1 || desc.SampleDesc.Quality != 0 || !ValidUsage(desc))
        return E_INVALIDARG;
    const UINT full = FullMipCount(desc.Width, desc.Height);
    if (desc.MipLevels > full)
        return E_INVALIDARG;
    auto data = std::make_shared<TextureData>();
    data->desc = desc;
    // MipLevels 0 asks for the full chain, so the stored description carries the real count.
    if (desc.MipLevels == 0)
        data->desc.MipLevels = full;
    data->pitch = desc.Width * bytes;
    // Drivers pad the rows of CPU-readable copies; callers must use the pitch.
    if (desc.Usage == D3D11_USAGE_STAGING)
        data->pitch = (data->pitch + 255) & ~255u;
    // Staging pitch was rounded up to a multiple of 256, so a 400-byte row becomes 512; storage is
    // pitch times height bytes, all zero.
    data->bits.assign(size_t(data->pitch) * desc.Height, 0);
    // Only textures asking for a keyed mutex get its state, and its presence later decides whether
    // IDXGIKeyedMutex is offered.
    if (desc.MiscFlags & D3D11_RESOURCE_MISC_SHARED_KEYEDMUTEX)
        data->mutex = std::make_unique<KeyedMutexState>();
    *out = std::move(data);
    return S_OK;
}

// ---- shared handles ----
namespace {
std::mutex sharedLock;
// Weak entries let the pixel storage die with its last texture; a dead entry is dropped when it is
// looked up.
std::map<HANDLE, std::weak_ptr<TextureData>> sharedTable;
uintptr_t nextShared = 0x40000000;
} // namespace

HANDLE RegisterShared(const std::shared_ptr<TextureData>& data)
{
    std::lock_guard<std::mutex> hold(sharedLock);
    // Storage is registered once, and later calls return the same handle.
    if (!data->shared) {
        // Handles step by 4 from a fixed start and are never reused, so a stale handle cannot name
        // newer storage.
        nextShared += 4;
        data->shared = reinterpret_cast<HANDLE>(nextShared);
        sharedTable[data->shared] = data;
    }
    return data->shared;
}

std::shared_ptr<TextureData> FindShared(HANDLE handle)
{
    std::lock_guard<std::mutex> hold(sharedLock);
    auto it = sharedTable.find(handle);
    if (it == sharedTable.end())
        return nullptr;
    auto data = it->second.lock();
    // The storage is gone, so the entry is removed and null is returned, the same result as for an
    // unknown handle.
    if (!data)
        sharedTable.erase(it);
    return data;
}

// ---- keyed mutex ----
HRESULT KeyedMutexState::Acquire(const void* holder, UINT64 key, DWORD ms)
{
    AcquireSRWLockExclusive(&lock_);
    // The same holder acquiring twice is refused instead of waiting on itself.
    if (holder_ == holder) {
        ReleaseSRWLockExclusive(&lock_);
        return DXGI_ERROR_INVALID_CALL;
    }
    const ULONGLONG start = GetTickCount64();
    // Waits while anyone holds it or while the key differs; after a holder dropped it while
    // holding, it is taken whatever key is asked.
    while (holder_ || (key_ != key && !abandoned_)) {
        DWORD wait = INFINITE;
        if (ms != INFINITE) {
            ULONGLONG spent = GetTickCount64() - start;
            // The timeout is counted from the start, not from each wake: with ms 100 and 30 spent,
            // the next sleep is 70; ms 0 gives WAIT_TIMEOUT at once if the mutex isn't free.
            if (spent >= ms) {
                ReleaseSRWLockExclusive(&lock_);
                return WAIT_TIMEOUT;
            }
            wait = DWORD(ms - spent);
        }
        SleepConditionVariableSRW(&changed_, &lock_, wait, 0);
    }
    // Abandonment is reported once and cleared, so the next acquirer needs the key from this
    // holder's Release.
    HRESULT result = abandoned_ ? HRESULT(WAIT_ABANDONED) : S_OK;
    abandoned_ = false;
    holder_ = holder;
    ReleaseSRWLockExclusive(&lock_);
    return result;
}

HRESULT KeyedMutexState::Release(const void* holder, UINT64 key)
{
    AcquireSRWLockExclusive(&lock_);
    // Only the current holder may release, and the key it passes is the one the next acquirer must
    // ask for.
    if (holder_ != holder) {
        ReleaseSRWLockExclusive(&lock_);
        return DXGI_ERROR_INVALID_CALL;
    }
    holder_ = nullptr;
    key_ = key;
    ReleaseSRWLockExclusive(&lock_);
    // Waiters are woken after the lock is released, so they can take it straight away.
    WakeAllConditionVariable(&changed_);
    return S_OK;
}

void KeyedMutexState::Drop(const void* holder)
{
    AcquireSRWLockExclusive(&lock_);
    // Called from Texture's destructor: a texture destroyed while holding marks the mutex
    // abandoned, so waiters are not left waiting for a key that never comes.
    bool held = holder_ == holder;
    if (held) {
        holder_ = nullptr;
        abandoned_ = true;
    }
    ReleaseSRWLockExclusive(&lock_);
    if (held)
        WakeAllConditionVariable(&changed_);
}

// ---- texture ----
Texture::Texture(Device* device, std::shared_ptr<TextureData> data)
    : Child(device)
    , data_(std::move(data))
{
}

Texture::~Texture()
{
    if (data_->mutex)
        data_->mutex->Drop(this);
}

HRESULT Texture::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // D3D11 interfaces come from the ID3D11Texture2D base and DXGI ones from IDXGIResource;
    // IDXGIKeyedMutex is offered only when the storage has a mutex state.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ID3D11Texture2D) || riid == __uuidof(ID3D11Resource)
        || riid == __uuidof(ID3D11DeviceChild))
        *out = static_cast<ID3D11Texture2D*>(this);
    else if (riid == __uuidof(IDXGIResource) || riid == __uuidof(IDXGIDeviceSubObject)
        || riid == __uuidof(IDXGIObject))
        *out = static_cast<IDXGIResource*>(this);
    else if (riid == __uuidof(IDXGISurface))
        *out = static_cast<IDXGISurface*>(this);
    else if (riid == __uuidof(IDXGIKeyedMutex) && data_->mutex)
        *out = static_cast<IDXGIKeyedMutex*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

void Texture::GetDevice(ID3D11Device** out)
{
    *out = AddRefed(Owner());
}

void Texture::GetType(D3D11_RESOURCE_DIMENSION* type)
{
    *type = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
}

void Texture::GetDesc(D3D11_TEXTURE2D_DESC* desc)
{
    *desc = data_->desc;
}

HRESULT Texture::GetDevice(REFIID riid, void** out)
{
    return Owner()->QueryInterface(riid, out);
}

HRESULT Texture::GetSharedHandle(HANDLE* handle)
{
    if (!handle)
        return E_INVALIDARG;
    *handle = nullptr;
    // Only textures created with a shared flag can give a handle.
    if (!(data_->desc.MiscFlags & (D3D11_RESOURCE_MISC_SHARED | D3D11_RESOURCE_MISC_SHARED_KEYEDMUTEX)))
        return E_INVALIDARG;
    *handle = RegisterShared(data_);
    return S_OK;
}

HRESULT Texture::GetDesc(DXGI_SURFACE_DESC* desc)
{
    desc->Width = data_->desc.Width;
    desc->Height = data_->desc.Height;
    desc->Format = data_->desc.Format;
    desc->SampleDesc = data_->desc.SampleDesc;
    return S_OK;
}

HRESULT Texture::Map(DXGI_MAPPED_RECT* rect, UINT flags)
{
    if (!rect)
        return E_INVALIDARG;
    const D3D11_TEXTURE2D_DESC& d = data_->desc;
    bool readable = (flags & DXGI_MAP_READ) && (d.CPUAccessFlags & D3D11_CPU_ACCESS_READ);
    bool writable = !(flags & DXGI_MAP_WRITE) || (d.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE);
    // Only staging textures map, one Map at a time; a read needs CPU read access, a write needs
    // CPU write access, and flags asking for neither fail.
    if (d.Usage != D3D11_USAGE_STAGING || mapped_ || !(readable || (flags & DXGI_MAP_WRITE)) || !writable)
        return DXGI_ERROR_INVALID_CALL;
    mapped_ = true;
    rect->Pitch = INT(data_->pitch);
    rect->pBits = data_->bits.data();
    // Counts pitch times height for each map, padding included: a 100 x 10 staging texture adds
    // 5120.
    Stats().mapped += uint64_t(data_->pitch) * d.Height;
    return S_OK;
}

HRESULT Texture::Unmap()
{
    if (!mapped_)
        return DXGI_ERROR_INVALID_CALL;
    mapped_ = false;
    return S_OK;
}

HRESULT Texture::AcquireSync(UINT64 key, DWORD ms)
{
    // The storage must have a mutex state; this is reached through IDXGIKeyedMutex, which
    // QueryInterface offers only in that case.
    return data_->mutex->Acquire(this, key, ms);
}

HRESULT Texture::ReleaseSync(UINT64 key)
{
    return data_->mutex->Release(this, key);
}

Texture* AsTexture(ID3D11Resource* resource)
{
    if (!resource)
        return nullptr;
    D3D11_RESOURCE_DIMENSION type = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&type);
    if (type != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return nullptr;
    return static_cast<Texture*>(static_cast<ID3D11Texture2D*>(resource));
}

// ---- views and states ----
ShaderResourceView::ShaderResourceView(
    Device* device, Texture* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : Child(device)
    , texture_(AddRefed(texture))
    , desc_(desc)
{
}

ShaderResourceView::~ShaderResourceView()
{
    // Views take a texture reference in their constructor, so the texture outlives them.
    texture_->Release();
}

RenderTargetView::RenderTargetView(
    Device* device, Texture* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc)
    : Child(device)
    , texture_(AddRefed(texture))
    , desc_(desc)
{
}

RenderTargetView::~RenderTargetView()
{
    texture_->Release();
}

// Gives a child class a QueryInterface answering the listed interfaces plus ID3D11DeviceChild and
// IUnknown, and a GetDevice that returns an added reference to the owner.
#define STANDIN_CHILD_METHODS(Class, ...)                                                                    \
    HRESULT Class::QueryInterface(REFIID riid, void** out)                                                   \
    {                                                                                                        \
        return QueryAs<Class, __VA_ARGS__, ID3D11DeviceChild, IUnknown>(this, riid, out);                    \
    }                                                                                                        \
    void Class::GetDevice(ID3D11Device** out)                                                                \
    {                                                                                                        \
        *out = AddRefed(Owner());                                                                            \
    }

STANDIN_CHILD_METHODS(ShaderResourceView, ID3D11ShaderResourceView, ID3D11View)
STANDIN_CHILD_METHODS(RenderTargetView, ID3D11RenderTargetView, ID3D11View)
STANDIN_CHILD_METHODS(Buffer, ID3D11Buffer, ID3D11Resource)
STANDIN_CHILD_METHODS(InputLayout, ID3D11InputLayout)
STANDIN_CHILD_METHODS(Sampler, ID3D11SamplerState)

template <class Base, class I> HRESULT Shader<Base, I>::QueryInterface(REFIID riid, void** out)
{
    return QueryAs<Shader<Base, I>, I, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

template <class Base, class I> void Shader<Base, I>::GetDevice(ID3D11Device** out)
{
    *out = AddRefed(Owner());
}

// Explicit instantiations are needed because the template members are defined only in this file.
template class Shader<NotImpl_ID3D11VertexShader, ID3D11VertexShader>;
template class Shader<NotImpl_ID3D11PixelShader, ID3D11PixelShader>;

} // namespace standin
