#pragma once
// Control interface of the software DXGI stand-in, for test programs only.
// The product never sees it: tests reach it through GetProcAddress on the
// dxgi.dll that the harness loads in place of the system's.

#include <windows.h>

#include <dxgi1_2.h>

#include <cstdint>
#include <cstdlib>

// Process-wide counters, summed over every device and duplication.
struct StandinDxgiCounters {
    uint64_t FramesDelivered;
    uint64_t BytesCopied; // copies and draws into textures
    uint64_t BytesMapped; // pitch x height of every successful Map
    uint64_t StagingTexturesCreated;
};

// One scripted answer of AcquireNextFrame. Result S_OK delivers a frame with
// the given rectangles; DXGI_ERROR_WAIT_TIMEOUT answers one call with the
// time-out; DXGI_ERROR_ACCESS_LOST ends the duplication. Pixels (width x
// height of the output, 0xAARRGGBB, top row first) become the frame image;
// without them the frame shows the screen. Flags take STANDIN_FRAME_* values.
struct StandinDxgiFrame {
    HRESULT Result;
    UINT MoveCount;
    const DXGI_OUTDUPL_MOVE_RECT* Moves;
    UINT DirtyCount;
    const RECT* Dirty;
    const uint32_t* Pixels;
    UINT PixelCount;
    UINT Flags;
};

// StandinDxgi_PushFrame gives the frame to whichever duplication asks first;
// StandinDxgi_PushOutputFrame to the duplication of one output (its ordinal
// over all adapters, 0 for the first), which takes those before the shared
// ones. Pixels given to the latter are taken only inside the dirty rectangles
// and move destinations: the rest of the image stays as it was. Image frames
// of one output that wait untaken merge into one, as on the real system
// (AccumulatedFrames counts them), so a slow taker sees the latest image.

// The frame comes in a texture that cannot be bound as a shader resource, so
// that drawing from it fails.
#define STANDIN_FRAME_UNVIEWABLE 1u

extern "C" {
typedef void(WINAPI* StandinDxgi_SetScriptedFn)(BOOL scripted);
typedef HRESULT(WINAPI* StandinDxgi_PushFrameFn)(const StandinDxgiFrame* frame);
typedef HRESULT(WINAPI* StandinDxgi_PushOutputFrameFn)(UINT output, const StandinDxgiFrame* frame);
typedef UINT(WINAPI* StandinDxgi_PendingFramesFn)();
typedef void(WINAPI* StandinDxgi_GetCountersFn)(StandinDxgiCounters* counters);
typedef void(WINAPI* StandinDxgi_ResetCountersFn)();
}

// Binds the control functions of the loaded stand-in; Ok() is false when the
// process runs against another dxgi.dll.
class StandinDxgi {
public:
    StandinDxgi()
    {
        HMODULE dll = LoadLibraryA("dxgi.dll");
        if (!dll)
            return;
        SetScripted = Bind<StandinDxgi_SetScriptedFn>(dll, "StandinDxgi_SetScripted");
        PushFrame = Bind<StandinDxgi_PushFrameFn>(dll, "StandinDxgi_PushFrame");
        PushOutputFrame = Bind<StandinDxgi_PushOutputFrameFn>(dll, "StandinDxgi_PushOutputFrame");
        PendingFrames = Bind<StandinDxgi_PendingFramesFn>(dll, "StandinDxgi_PendingFrames");
        GetCounters = Bind<StandinDxgi_GetCountersFn>(dll, "StandinDxgi_GetCounters");
        ResetCounters = Bind<StandinDxgi_ResetCountersFn>(dll, "StandinDxgi_ResetCounters");
    }
    bool Ok() const
    {
        return SetScripted && PushFrame && PushOutputFrame && PendingFrames && GetCounters && ResetCounters;
    }

    StandinDxgiCounters Counters() const
    {
        StandinDxgiCounters c {};
        GetCounters(&c);
        return c;
    }

    StandinDxgi_SetScriptedFn SetScripted = nullptr;
    StandinDxgi_PushFrameFn PushFrame = nullptr;
    StandinDxgi_PushOutputFrameFn PushOutputFrame = nullptr;
    StandinDxgi_PendingFramesFn PendingFrames = nullptr;
    StandinDxgi_GetCountersFn GetCounters = nullptr;
    StandinDxgi_ResetCountersFn ResetCounters = nullptr;

private:
    template <class F> static F Bind(HMODULE dll, const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
};

// Environment variable read when a factory is made: one group of letters per
// adapter, separated by commas, one letter per output: 'a' attached to the
// desktop, 'd' detached. The attached outputs split the screen side by side in
// order. Unset means "a": one adapter with one output covering the screen.
// A group "!" is an adapter whose enumeration fails with E_FAIL. As on the
// real system, a factory goes on listing the adapters and outputs of its
// making; once the layout changes, its IsCurrent answers FALSE and only a new
// factory lists the new set. The outputs' places and sizes are read at each
// adapter enumeration.
#define STANDIN_DXGI_OUTPUTS_VAR "RIMO_DXGI_OUTPUTS"

// Environment variable read with the layout: "WIDTHxHEIGHT" gives every
// attached output that size, side by side from the desktop's origin, instead
// of a share of the real screen. Such outputs are meant for scripted frames:
// what lies beyond the real screen grabs as black.
#define STANDIN_DXGI_OUTPUT_SIZE_VAR "RIMO_DXGI_OUTPUT_SIZE"

// When set: a file whose first line holds the layout, read in place of the
// variable above.
#define STANDIN_DXGI_OUTPUTS_FILE_VAR "RIMO_DXGI_OUTPUTS_FILE"
// When set ("WIDTHxHEIGHT"): the attached outputs share that area from the
// screen's top left instead of the whole screen, so that the X screen has room
// beyond every output (a window placed beside the monitors, as a snapshot's
// form is, is then still drawn and can be read back).
#define STANDIN_DXGI_SCREEN_VAR "RIMO_DXGI_SCREEN"

// The area the attached outputs share: the variable's size limited to the
// screen, else the whole screen.
inline RECT StandinDxgi_OutputsArea()
{
    RECT area = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    char text[32] = {};
    DWORD n = GetEnvironmentVariableA(STANDIN_DXGI_SCREEN_VAR, text, sizeof text);
    if (n == 0 || n >= sizeof text)
        return area;
    char* end = nullptr;
    const long w = strtol(text, &end, 10);
    if (!end || (*end != 'x' && *end != 'X'))
        return area;
    const long h = strtol(end + 1, &end, 10);
    if (w <= 0 || h <= 0 || *end != '\0')
        return area;
    area.right = w < area.right ? w : area.right;
    area.bottom = h < area.bottom ? h : area.bottom;
    return area;
}
