#include "appinstanceutil.h"

#include "scopedwin.h"

namespace {

// A global atom, read by the other copies of the session.
constexpr wchar_t StateProperty[] = L"QUON.RIMO.InstanceState";
// How often a waiting copy looks again for the owner's window; the mutex's
// release or abandonment ends the wait at once.
constexpr DWORD PollMs = 50;

// The session's mutex, open for the process's life once a copy has looked.
class InstanceLock {
public:
    ~InstanceLock() { Close(); }

    // False when the name is held by something that is no mutex, or by a
    // mutex this user may not open: no copy of ours made it, so none is
    // waited for.
    bool Open(const wchar_t* name)
    {
        if (!Handle.IsValid())
            *Handle.Receive() = CreateMutexW(nullptr, FALSE, name);
        return Handle.IsValid();
    }
    enum class Claim { Held, Taken, Inherited };
    // Inherited: the owner died holding it, in its start or later.
    Claim Take(DWORD ms)
    {
        if (Owned)
            return Claim::Taken;
        const DWORD waited = WaitForSingleObject(Handle.Get(), ms);
        Owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        if (!Owned)
            return Claim::Held;
        return waited == WAIT_ABANDONED ? Claim::Inherited : Claim::Taken;
    }
    bool IsOwned() const { return Owned; }
    void Close()
    {
        if (Owned)
            ReleaseMutex(Handle.Get());
        Owned = false;
        if (Handle.IsValid())
            CloseHandle(Handle.Get());
        *Handle.Receive() = nullptr;
    }

private:
    ScopedHandle Handle;
    bool Owned = false;
};

InstanceLock Lock;

// The first window of the key that is not on its way out.
HWND FindCopyWindow(const AppInstanceKey& key)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, key.WindowClass, key.Title)) != nullptr) {
        if (AppInstance_State(window) != AppInstanceState::Closing)
            return window;
    }
    return nullptr;
}

} // namespace

HWND AppInstance_TakeLockOrFindRunningCopy(const AppInstanceKey& key, DWORD boundMs)
{
    if (!Lock.Open(key.LockName))
        return FindCopyWindow(key);
    const DWORD start = GetTickCount();
    for (;;) {
        const InstanceLock::Claim claim = Lock.Take(PollMs);
        // A dead owner's window can outlive its claim for a moment: it is no
        // copy that runs, and this one runs in its place.
        if (claim == InstanceLock::Claim::Inherited)
            return nullptr;
        // The owner's window check stays: a copy that takes no lock runs too.
        if (claim == InstanceLock::Claim::Taken)
            return FindCopyWindow(key);
        HWND copy = FindCopyWindow(key);
        if (copy && AppInstance_State(copy) == AppInstanceState::Started)
            return copy;
        if (GetTickCount() - start >= boundMs)
            // A window still starting gets the request all the same; no window
            // at all means the name is held by a program that is not ours.
            return copy;
    }
}

HWND AppInstance_HandOver(const AppInstanceKey& key, DWORD boundMs, void (*restore)(HWND))
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        HWND running = AppInstance_TakeLockOrFindRunningCopy(key, waited < boundMs ? boundMs - waited : 0);
        if (!running)
            return nullptr;
        restore(running);
        // A copy that died or began to close before it saw the request is no
        // longer the one that runs: this one waits to take over.
        if (IsWindow(running) && AppInstance_State(running) != AppInstanceState::Closing)
            return running;
    }
}

void AppInstance_ReleaseLock()
{
    Lock.Close();
}

bool AppInstance_OwnsLock()
{
    return Lock.IsOwned();
}

void AppInstance_MarkState(HWND window, AppInstanceState state)
{
    if (window)
        SetPropW(window, StateProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(state)));
}

AppInstanceState AppInstance_State(HWND window)
{
    const INT_PTR value = reinterpret_cast<INT_PTR>(GetPropW(window, StateProperty));
    if (value == INT_PTR(AppInstanceState::Started) || value == INT_PTR(AppInstanceState::Closing))
        return AppInstanceState(value);
    return AppInstanceState::Starting;
}
