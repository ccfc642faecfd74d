#pragma once
// Capture target thread: owns the shared texture, runs its source thread and
// processes each frame the source hands over.

#include "dxgisharedbufferutil.h"
#include "dxgithreadutil.h"

class clDxgiCaptureSourceThread;

class clDxgiCaptureTargetCustomThread : public clDxgiCustomThread {
public:
    clDxgiCaptureTargetCustomThread();
    // Called for each frame handed over, while key 1 is held.
    virtual void ProcessFrame() { }

    clDxgiCaptureSourceThread* Source = nullptr; // not owned
    DxgiSharedBuffer SharedBuffer;
    uint8_t WantsPointer = 0;
};

class clDxgiCaptureTargetBufferThread : public clDxgiCaptureTargetCustomThread {
public:
    void OnThreadStart() override;
    void OnThreadStop() override;
    void OnThreadUpdate() override;

    ID3D11Device* Device = nullptr;
    ID3D11DeviceContext* Context = nullptr;
    ID3D11RenderTargetView* RenderTargetView = nullptr;
};

void DxgiCaptureTargetStartSource(clDxgiCaptureTargetCustomThread* target);
void DxgiCaptureTargetStopSource(clDxgiCaptureTargetCustomThread* target);
// True when the source had ended with an error and was started again.
bool DxgiCaptureTargetRestartSource(clDxgiCaptureTargetCustomThread* target);
HRESULT DxgiCaptureTargetBufferThreadStartTarget(clDxgiCaptureTargetBufferThread* target);
void DxgiCaptureTargetBufferThreadStopTarget(clDxgiCaptureTargetBufferThread* target);
void DxgiTargetBufferThreadUpdate(clDxgiCaptureTargetBufferThread* target);
