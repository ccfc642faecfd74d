/*
 * Turns frame samples into strip colours for a monitor's four edges, always walked top, bottom,
 * left, right. For each edge the strip is looked up, one box per active LED is computed from the
 * monitor size and insets, the sampler gives each box's colour, and the strip is sent once. Every
 * strip access happens under the monitor's lock; the refill and clear passes take it once per
 * edge, not once per pass.
 */
#include "ledmonitorfill.h"

#include "ledcolorutil.h"
#include "ledmonitorutil.h"
#include "ledstripcontroller.h"
#include "ledstriputil.h"

namespace {

constexpr LedEdge EdgeOrder[] = { LedEdge_Top, LedEdge_Bottom, LedEdge_Left, LedEdge_Right };

clLedStrip* EdgeStrip(clLedMonitor* monitor, LedEdge edge)
{
    switch (edge) {
    case LedEdge_Top:
        return monitor->TopStrip;
    case LedEdge_Bottom:
        return monitor->BottomStrip;
    case LedEdge_Left:
        return monitor->LeftStrip;
    case LedEdge_Right:
    default:
        return monitor->RightStrip;
    }
}

// Takes a segment start along the edge, builds its box in monitor coordinates, and checks the box
// against the sampler's texture size rather than against Width x Height.
uint32_t SampleLed(
    const clLedMonitor* monitor, LedEdge edge, int32_t start, int32_t segment, const LedBoxSampler& sampler)
{
    const LedSampleBox box
        = LedSample_Box(edge, start, segment, monitor->Width, monitor->Height, LedMonitor_Insets(monitor));
    if (!LedSample_BoxFits(box, sampler.TextureWidth, sampler.TextureHeight))
        return 0;
    return LedMonitor_OutputColor(sampler.Sample(sampler.Context, edge, box));
}

// Under the monitor's lock; whether the terminal took the strip.
bool FillStrip(clLedMonitor* monitor, clLedStrip* strip, LedEdge edge, const LedBoxSampler& sampler)
{
    // Cleared first; only the first ActiveCount colours are set below.
    strip->ClearColors();
    const int32_t active = strip->ActiveCount;
    // Integer division: a 1920-wide top edge with 100 active LEDs gives 19, so LED 99 covers 1881
    // to 1900 and the last 20 columns are never sampled.
    const int32_t segment = LedSample_SegmentLength(edge, monitor->Width, monitor->Height, active);
    for (int32_t i = 0; i < active; ++i)
        strip->SetColor(i, SampleLed(monitor, edge, i * segment, segment, sampler));
    return strip->Send();
}

} // namespace

void LedMonitor_FillEdge(clLedMonitor* monitor, LedEdge edge, const LedBoxSampler& sampler)
{
    if (!monitor)
        return;
    LedMonitorLock lock(*monitor);
    clLedStrip* strip = EdgeStrip(monitor, edge);
    // The send's result is ignored here; a strip whose send failed is left to the resend pass.
    if (strip && strip->Colors)
        FillStrip(monitor, strip, edge, sampler);
}

void LedMonitor_FillEdges(clLedMonitor* monitor, const LedBoxSampler& sampler)
{
    for (LedEdge edge : EdgeOrder)
        LedMonitor_FillEdge(monitor, edge, sampler);
}

bool LedMonitor_HasStripToResend(clLedMonitor* monitor)
{
    if (!monitor)
        return false;
    // One hold of the lock covers all four strips, and the check stops at the first strip that
    // needs a resend.
    LedMonitorLock lock(*monitor);
    for (LedEdge edge : EdgeOrder) {
        const clLedStrip* strip = EdgeStrip(monitor, edge);
        if (strip && strip->NeedsResend())
            return true;
    }
    return false;
}

void LedMonitor_RefillEdgesToResend(clLedMonitor* monitor, const LedBoxSampler& sampler)
{
    if (!monitor)
        return;
    for (LedEdge edge : EdgeOrder) {
        // Taken anew for each edge, so other threads can get the lock between two strips.
        LedMonitorLock lock(*monitor);
        clLedStrip* strip = EdgeStrip(monitor, edge);
        if (!strip || !strip->Colors || !strip->NeedsResend())
            continue;
        // A terminal that still fails gets one try per pass, not one per strip.
        if (!FillStrip(monitor, strip, edge, sampler))
            return;
    }
}

void LedMonitor_ResendPattern(clLedMonitor* monitor)
{
    if (!monitor)
        return;
    // Held, the lock keeps the terminal from being detached and deleted meanwhile.
    LedMonitorLock lock(*monitor);
    if (monitor->Terminal)
        monitor->Terminal->ResendPattern();
}

void LedMonitor_ClearStrips(clLedMonitor* monitor)
{
    if (!monitor)
        return;
    for (LedEdge edge : EdgeOrder) {
        // Locked per strip as in the refill pass; strips without colours are still cleared and
        // sent.
        LedMonitorLock lock(*monitor);
        if (clLedStrip* strip = EdgeStrip(monitor, edge)) {
            strip->ClearColors();
            strip->Send();
        }
    }
}
