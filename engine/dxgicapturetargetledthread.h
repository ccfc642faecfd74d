#pragma once

#include "dxgitargetthread.h"
#include "ledmonitor.h"
#include "ledsampleutil.h"

#include <d3d11.h>

// The capture target of one LED monitor: every frame handed over becomes one
// colour per active LED of the monitor's four strips.
class clDxgiCaptureTargetLedThread : public clDxgiCaptureTargetBufferThread {
public:
    void OnThreadStart() override;
    void OnThreadStop() override;
    void OnThreadUpdate() override;
    void ProcessFrame() override;

    clLedMonitor* Monitor = nullptr; // not owned
    // This thread only: the current update processed a frame.
    bool FrameThisUpdate = false;
};

clDxgiCaptureTargetLedThread* DxgiCaptureTargetLedThread_New();
// The monitor's LED thread linked both ways to a new source thread for its
// output; neither is started. Null when either cannot be made.
clDxgiCaptureTargetLedThread* DxgiCaptureTargetLedThread_NewPair(clLedMonitor* monitor);
// Stops the pair (the source first) and deletes both.
void DxgiCaptureTargetLedThread_DeletePair(clDxgiCaptureTargetLedThread* thread);
void DxgiCaptureTargetLedThread_FillEdges(clDxgiCaptureTargetLedThread* thread);
// When the monitor asks for it, the edges filled from the last frame handed
// over, between two frames of the source; after an update without a frame,
// the edges whose strips the terminal no longer shows as sent (a failed write,
// a reopen) filled from it too.
void DxgiCaptureTargetLedThread_Refill(clDxgiCaptureTargetLedThread* thread);

void LedMonitor_FillTopStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture);
void LedMonitor_FillBottomStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture);
void LedMonitor_FillLeftStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture);
void LedMonitor_FillRightStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture);

// The weighted colour of one box of the texture through a staging copy of
// just that box; 0 when the copy or its map fails.
uint32_t LedMonitor_SampleBox(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture,
    LedEdge edge, const LedSampleBox& box);
