#include "dxgithreadutil.h"

#include "dxgilogutil.h"

DxgiCreateThreadFn DxgiThreadCreateFn = CreateThread;

clDxgiCustomThread::~clDxgiCustomThread()
{
    DxgiThreadCloseEvent(this);
}

DWORD clDxgiCustomThread::Start()
{
    return DxgiThreadStart(this);
}

DWORD clDxgiCustomThread::Stop()
{
    return DxgiThreadStop(this);
}

bool DxgiThreadCreateEvent(clDxgiCustomThread* thread)
{
    thread->WakeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return thread->WakeEvent != nullptr;
}

void DxgiThreadCloseEvent(clDxgiCustomThread* thread)
{
    if (!thread->WakeEvent)
        return;
    CloseHandle(thread->WakeEvent);
    thread->WakeEvent = nullptr;
}

DWORD DxgiThreadStart(clDxgiCustomThread* thread)
{
    if (thread->Handle)
        return 0;
    thread->StopRequest = 0;
    thread->Finished = 0;
    thread->Handle = DxgiThreadCreateFn(nullptr, 0, DxgiThreadProc, thread, 0, nullptr);
    if (thread->Handle)
        return 0;
    DWORD code = GetLastError();
    // Back to idle, so that a later Start tries again.
    thread->StopRequest = 1;
    thread->Finished = 1;
    Dxgi_LogError("DxgiThreadStart - CreateThread fail", HRESULT(code));
    return code;
}

DWORD DxgiThreadStop(clDxgiCustomThread* thread)
{
    thread->StopRequest = 1;
    if (!thread->Handle)
        return 0;
    // The handle, not Finished, tells that the thread no longer touches the
    // object and that its exit code is final.
    while (WaitForSingleObject(thread->Handle, 10) != WAIT_OBJECT_0) { }
    DWORD code = 0;
    if (!GetExitCodeThread(thread->Handle, &code) || code == STILL_ACTIVE)
        code = 0;
    CloseHandle(thread->Handle);
    thread->Handle = nullptr;
    return code;
}

bool DxgiThreadPumpMessage(clDxgiCustomThread* thread)
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    thread->MessageHandled = 1;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

bool DxgiThreadEndedWithError(clDxgiCustomThread* thread)
{
    if (!thread || thread->StopRequest)
        return false;
    if (thread->Finished && thread->Error != 0)
        return true;
    // A thread ended by an exception never set Finished; its handle tells.
    return thread->Handle && WaitForSingleObject(thread->Handle, 0) == WAIT_OBJECT_0;
}

void DxgiThreadPace(clDxgiCustomThread* thread)
{
    WaitForSingleObjectEx(thread->WakeEvent, 10, FALSE);
    ResetEvent(thread->WakeEvent);
}

namespace {

// False when the step threw.
template <typename Step> bool RunStep(clDxgiCustomThread* thread, Step step)
{
    try {
        step(thread);
        return true;
    } catch (...) {
        return false;
    }
}

void StartAndUpdate(clDxgiCustomThread* thread)
{
    thread->Error = 0;
    thread->OnThreadStart();
    while (thread->Error == 0 && thread->StopRequest == 0)
        thread->OnThreadUpdate();
}

} // namespace

DWORD WINAPI DxgiThreadProc(LPVOID parameter)
{
    auto* thread = static_cast<clDxgiCustomThread*>(parameter);
    if (!thread)
        return 1;
    const bool ran = RunStep(thread, StartAndUpdate);
    // Also after an exception: the stop step stops what the start step
    // started (a target's source thread) and releases what it holds.
    const bool stopped = RunStep(thread, [](clDxgiCustomThread* t) { t->OnThreadStop(); });
    if (!ran || !stopped)
        return 1;
    // Taken before Finished: once it is set the owner may delete the object.
    const HRESULT result = thread->Error;
    thread->Finished = 1;
    return DWORD(result);
}
