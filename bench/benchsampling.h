#pragma once
// The product's sampling of one frame against a naive sampler that reads the
// whole frame back, on the same texture and the same boxes.

#include "dxgistandin.h"

#include <d3d11.h>

#include <cstdint>

struct SamplingCost {
    double OursMs, NaiveMs; // per frame
    double OursBytes, NaiveBytes; // read back per frame
    double OursStaging; // staging copies per frame
    bool Same; // both gave every LED the same colour
};

// The frame is width x height pixels 0xAARRGGBB, top row first; leds per edge.
bool Bench_MeasureSampling(StandinDxgi& standin, const uint32_t* pixels, int width, int height, int leds,
    int frames, SamplingCost* cost);
