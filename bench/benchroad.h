#pragma once
// The product's frame road on the stand-in's scripted outputs: the engine's
// monitors, capture threads and LED threads, the real terminal controller and
// the simulated terminal. Frames change the outer bands of every output's
// picture to one colour per frame, and only those bands are dirty.

#include "benchterminal.h"
#include "dxgistandin.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class clWinHid;

struct RoadConfig {
    int Width, Height;
    int Outputs; // 1 to 3, side by side
    int Leds; // per header
};

struct LatencyFigures {
    std::vector<double> TotalMs, HidMs, ProductMs;
    double ReportsPerFrame = 0;
    int LowerBound = 0; // reports per frame: every strip's LEDs in runs of 20
    int Missed = 0;
};

struct CpuFigures {
    double ProcessPercent = 0; // of one core
    double ProductPercent = 0; // the capture and LED threads only
    // CPU of those threads per frame taken; the LED threads' without their HID writes.
    double SourceMsPerFrame = 0, LedMsPerFrame = 0, HidMsPerFrame = 0;
    long FramesPushed = 0, FramesDelivered = 0;
};

class FrameRoad {
public:
    FrameRoad(StandinDxgi& standin, TerminalSimulator& sim, clWinHid* device, TerminalWatch& watch);
    ~FrameRoad();
    FrameRoad(const FrameRoad&) = delete;
    FrameRoad& operator=(const FrameRoad&) = delete;

    // The engine started on the configuration, its first frame shown.
    bool Start(const RoadConfig& config);
    void Stop();

    LatencyFigures MeasureLatency(int frames);
    // No frame for the time given: what waiting costs.
    CpuFigures MeasureIdle(double seconds);
    CpuFigures MeasureRate(double seconds, double fps);
    // 30 frames per second for the time given, memory sampled every 10 s.
    void Soak(double minutes);

    const std::vector<uint32_t>& Picture() const { return Pixels; }

private:
    bool StartEngine();
    void PushFrame(uint32_t colorIndex);
    bool PushAndShow(uint32_t colorIndex, double* pushedMs, double* arrivedMs);
    double ProductCpuMs() const { return SourceCpuMs() + LedCpuMs(); }
    double SourceCpuMs() const;
    double LedCpuMs() const;
    int ReportLowerBound() const;
    void DrainScript();

    StandinDxgi& Standin;
    TerminalSimulator& Sim;
    clWinHid* Device;
    TerminalWatch& Watch;
    RoadConfig Config {};
    TimedTerminal* Terminal = nullptr; // owned by the terminal list
    std::vector<uint32_t> Pixels;
    std::vector<RECT> Bands;
    uint32_t NextColor = 0;
    bool Running = false;
};
