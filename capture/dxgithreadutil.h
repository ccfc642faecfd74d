#pragma once
// Worker-thread base of the capture threads: a start step, update steps until
// an error or a stop request, and a stop step, all on the worker thread.

#include <windows.h>

#include <atomic>
#include <cstdint>

class clDxgiCustomThread {
public:
    clDxgiCustomThread() = default;
    clDxgiCustomThread(const clDxgiCustomThread&) = delete;
    clDxgiCustomThread& operator=(const clDxgiCustomThread&) = delete;
    // Closes the wake event only: owners stop the thread before deleting it.
    virtual ~clDxgiCustomThread();

    virtual DWORD Start();
    virtual DWORD Stop();
    virtual void OnThreadStart() { }
    virtual void OnThreadStop() { }
    virtual void OnThreadUpdate() { }

    HANDLE Handle = nullptr;
    // Shared between the controlling and the worker thread.
    std::atomic<uint8_t> StopRequest { 1 };
    std::atomic<uint8_t> Finished { 1 };
    HANDLE WakeEvent = nullptr;
    std::atomic<HRESULT> Error { 0 };
    uint8_t MessageHandled = 0;
};

using DxgiCreateThreadFn
    = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
// CreateThread, replaceable so that tests can make it fail.
extern DxgiCreateThreadFn DxgiThreadCreateFn;

bool DxgiThreadCreateEvent(clDxgiCustomThread* thread);
void DxgiThreadCloseEvent(clDxgiCustomThread* thread);
DWORD DxgiThreadStart(clDxgiCustomThread* thread);
DWORD DxgiThreadStop(clDxgiCustomThread* thread);
bool DxgiThreadPumpMessage(clDxgiCustomThread* thread);
// Ended by itself because of a failure (not stopped from outside).
bool DxgiThreadEndedWithError(clDxgiCustomThread* thread);
DWORD WINAPI DxgiThreadProc(LPVOID parameter);
// Waits up to 10 ms on the wake event, which nothing sets: it paces the steps.
void DxgiThreadPace(clDxgiCustomThread* thread);
