/*
 * Maps a terminal's arrangement and a monitor's number to that monitor's role, numbers monitors by
 * their left edge, and sizes a monitor's preview. The functions share no state.
 */
#include "monitorarrangementutil.h"

#include "sse2mathcheck.h"

namespace {

// Rows are arrangements and columns are monitor numbers 1 to 3; arrangement 5 on monitor 3 gives
// role 3.
constexpr int32_t RoleTable[7][3] = {
    { 0, 0, 0 }, // none
    { 1, 0, 0 }, // monitor 1
    { 0, 1, 0 }, // monitor 2
    { 0, 0, 1 }, // monitor 3
    { 2, 3, 0 }, // monitors 1 and 2
    { 0, 2, 3 }, // monitors 2 and 3
    { 4, 5, 6 }, // monitors 1, 2 and 3
};

} // namespace

int32_t MonitorArrangement_RoleFor(int32_t arrangement, int32_t monitorNumber)
{
    if (arrangement < 0 || arrangement > 6 || monitorNumber < 1 || monitorNumber > 3)
        return 0;
    return RoleTable[arrangement][monitorNumber - 1];
}

void MonitorArrangement_Number(const int32_t* leftEdges, int32_t count, int32_t* numbers)
{
    for (int32_t i = 0; i < count; ++i)
        numbers[i] = 0;
    // Each pass picks the unnumbered entry with the smallest left edge, and strict less-than keeps
    // the earlier entry on a tie. Edges 0, 1920, -1920 get numbers 2, 3, 1.
    for (int32_t next = 1; next <= count; ++next) {
        int32_t pick = -1;
        for (int32_t i = 0; i < count; ++i) {
            if (numbers[i] == 0 && (pick < 0 || leftEdges[i] < leftEdges[pick]))
                pick = i;
        }
        numbers[pick] = next;
    }
}

bool MonitorArrangement_PreviewSize(
    int32_t width, int32_t height, int32_t& previewWidth, int32_t& previewHeight)
{
    if (width <= 0 || height <= 0)
        return false;
    // The quotient is rounded to single precision first: 1280 x 1024 gives 127.
    const float scale = static_cast<float>(MonitorArrangement_PreviewHeight) / static_cast<float>(height);
    previewWidth = static_cast<int32_t>(static_cast<double>(width) * static_cast<double>(scale));
    previewHeight = MonitorArrangement_PreviewHeight;
    return true;
}
