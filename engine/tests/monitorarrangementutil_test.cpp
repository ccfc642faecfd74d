/*
 * Checks the helpers that place monitors: the role for an arrangement and monitor number, the
 * left-to-right numbering of monitors, and the preview box size. Each test walks a table of inputs
 * against expected results.
 */
#include "monitorarrangementutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MonitorArrangement, RoleForEveryArrangementAndNumber)
{
    // Rows are arrangements 0-6 and columns are monitor numbers 1-3; for example, arrangement 4 on
    // monitor 2 gives role 3.
    const int32_t expected[7][3]
        = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 2, 3, 0 }, { 0, 2, 3 }, { 4, 5, 6 } };
    for (int32_t a = 0; a < 7; ++a)
        for (int32_t n = 1; n <= 3; ++n)
            EXPECT_EQ(MonitorArrangement_RoleFor(a, n), expected[a][n - 1])
                << "arrangement " << a << " monitor " << n;
    // An arrangement outside 0-6 or a monitor number outside 1-3 gives role 0.
    const int32_t outside[][2] = { { -1, 1 }, { 7, 1 }, { 6, 0 }, { 6, 4 }, { 1, -1 }, { 100, 2 } };
    for (const auto& o : outside)
        EXPECT_EQ(MonitorArrangement_RoleFor(o[0], o[1]), 0) << o[0] << "," << o[1];
}

TEST(MonitorArrangement, NumberingByLeftEdge)
{
    struct Case {
        std::vector<int32_t> lefts;
        std::vector<int32_t> numbers;
    } cases[] = {
        { { 1920, 0, -1280 }, { 3, 2, 1 } },
        { { 0, 0 }, { 1, 2 } }, // duplicated displays keep list order
        { { 0, 1920, 0 }, { 1, 3, 2 } },
        { { 0 }, { 1 } },
        { { -1920, 3840, 1920, 0 }, { 1, 4, 3, 2 } },
    };
    for (const Case& c : cases) {
        // Prefilled with -7 so a slot the function leaves unwritten fails the comparison.
        std::vector<int32_t> numbers(c.lefts.size(), -7);
        MonitorArrangement_Number(c.lefts.data(), static_cast<int32_t>(c.lefts.size()), numbers.data());
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(MonitorArrangement, PreviewSize)
{
    // The preview height is always 102 and the width is truncated: 102 x 1920 / 1080 = 181.3 gives
    // 181, and 102 x 1080 / 1920 = 57.4 gives 57. A zero or negative size returns false.
    struct Case {
        int32_t width, height;
        bool ok;
        int32_t previewWidth;
    } cases[] = {
        { 1920, 1080, true, 181 },
        { 1280, 1024, true, 127 },
        { 1080, 1920, true, 57 },
        { 3840, 2160, true, 181 },
        { 2560, 1080, true, 241 },
        { 0, 1080, false, 0 },
        { 1920, 0, false, 0 },
        { -5, 1080, false, 0 },
        // 4:3 monitors, where the single-precision quotient makes the width fall just below 136.
        { 1920, 1440, true, 135 },
        { 1152, 864, true, 135 },
    };
    for (const Case& c : cases) {
        int32_t w = -1, h = -1;
        EXPECT_EQ(MonitorArrangement_PreviewSize(c.width, c.height, w, h), c.ok)
            << c.width << "x" << c.height;
        if (c.ok) {
            EXPECT_EQ(w, c.previewWidth) << c.width << "x" << c.height;
            EXPECT_EQ(h, 102);
        }
    }
}

} // namespace
