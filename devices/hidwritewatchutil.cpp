#include "hidwritewatchutil.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD WatchPeriodMs = 100;

struct WatchedWrite {
    HANDLE Thread;
    ULONGLONG Deadline;
};

// Lives as long as the process: the watch thread is never ended, so nothing
// it uses may be destroyed at exit.
struct WatchState {
    SRWLOCK Lock = SRWLOCK_INIT;
    std::vector<WatchedWrite> Writes;
    HANDLE Wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    bool Started = false;
};

WatchState& State()
{
    static WatchState* state = new WatchState;
    return *state;
}

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock)
        : Lock(lock)
    {
        AcquireSRWLockExclusive(&Lock);
    }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&Lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& Lock;
};

// The time to the next look: none while nothing is written.
DWORD CancelOverdue()
{
    WatchState& state = State();
    ExclusiveLock lock(state.Lock);
    const ULONGLONG now = GetTickCount64();
    for (const WatchedWrite& w : state.Writes)
        if (now >= w.Deadline)
            CancelSynchronousIo(w.Thread); // ERROR_NOT_FOUND when the write has just returned
    return state.Writes.empty() ? INFINITE : WatchPeriodMs;
}

DWORD WINAPI WatchThread(LPVOID)
{
    for (;;)
        WaitForSingleObject(State().Wake, CancelOverdue());
}

// Under the lock. Without a watch thread the writes simply go unwatched.
void StartWatch(WatchState& state)
{
    if (state.Started || !state.Wake)
        return;
    HANDLE thread = CreateThread(nullptr, 0, WatchThread, nullptr, 0, nullptr);
    if (!thread)
        return;
    state.Started = true;
    CloseHandle(thread);
}

} // namespace

HidWriteWatchGuard::HidWriteWatchGuard(DWORD limitMs)
{
    // A real handle: the pseudo-handle would name the watch thread itself.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &Thread, 0, FALSE,
            DUPLICATE_SAME_ACCESS)) {
        Thread = nullptr;
        return;
    }
    WatchState& state = State();
    ExclusiveLock lock(state.Lock);
    StartWatch(state);
    state.Writes.push_back({ Thread, GetTickCount64() + limitMs });
    if (state.Writes.size() == 1 && state.Wake)
        SetEvent(state.Wake);
}

HidWriteWatchGuard::~HidWriteWatchGuard()
{
    if (!Thread)
        return;
    {
        WatchState& state = State();
        ExclusiveLock lock(state.Lock);
        auto& writes = state.Writes;
        writes.erase(std::remove_if(writes.begin(), writes.end(),
                         [&](const WatchedWrite& w) { return w.Thread == Thread; }),
            writes.end());
    }
    CloseHandle(Thread);
}
