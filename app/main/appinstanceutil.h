#pragma once

#include <windows.h>

// One copy per session, however close together two starts come. The window
// check alone misses a copy whose application window does not exist yet, so a
// named mutex decides first: its owner is the copy that runs, held until the
// process ends. A copy that finds it held waits, bounded, for the owner's
// window to finish its start and hands it the restore request.

// What identifies a running copy: the mutex of the session and the title of
// its application window.
struct AppInstanceKey {
    const wchar_t* LockName;
    const wchar_t* WindowClass;
    const wchar_t* Title;
};

// Where a copy's start has got to, as other copies read it off its
// application window. A window without the mark is still starting (or a
// copy that does not mark: it is restored all the same once found).
enum class AppInstanceState { Starting = 0, Started = 1, Closing = 2 };

// Long enough for a start under heavy load, short enough that a copy that
// never finishes its start cannot keep the second one waiting for good.
constexpr DWORD AppInstance_WaitBoundMs = 15000;

// Takes the session's mutex when it is free, for good (until
// AppInstance_ReleaseLock), else finds the copy that holds it. The window of
// the copy that runs, to restore and end; null when this copy is the one that
// runs (it then owns the mutex, unless the name is taken by an object that is
// no copy of ours: then the window check alone decides). A
// copy that inherits the mutex of one that died holding it runs, whatever
// window of the dead copy is still found.
HWND AppInstance_TakeLockOrFindRunningCopy(const AppInstanceKey& key, DWORD boundMs);
// The running copy's window once it has been given the restore request; null
// when this copy is the one that runs. A copy that is gone or closing when the
// request has been handled is not the one that runs: the wait goes on.
HWND AppInstance_HandOver(const AppInstanceKey& key, DWORD boundMs, void (*restore)(HWND));
// Ends this process's claim and closes the mutex, once its window is marked
// closing; the next copy may then run.
void AppInstance_ReleaseLock();
bool AppInstance_OwnsLock();

void AppInstance_MarkState(HWND window, AppInstanceState state);
AppInstanceState AppInstance_State(HWND window);
