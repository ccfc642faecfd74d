/*
 * Tests the bit-array helpers on small byte buffers whose expected contents are written out,
 * fixing the bit order, the range arithmetic and the search rules. Bit n lives in byte n / 8 at
 * mask 1 << (n % 8). Ranges are given as start and count. Arrays from BitArray_Allocate are
 * released with BitArray_Free.
 */
#include "bitarrayutil.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(BitArray, SingleBitsLandInTheirByteLeastSignificantFirst)
{
    struct Case {
        uint64_t bit;
        size_t byte;
        uint8_t value;
    };
    // Bit 95 lands in byte 11 as 0x80 because 95 = 11 * 8 + 7. The value bit ^ 1 names the
    // neighbour in the same byte, which must read clear.
    for (const Case& c : { Case { 0, 0, 0x01 }, Case { 7, 0, 0x80 }, Case { 8, 1, 0x01 }, Case { 9, 1, 0x02 },
             Case { 95, 11, 0x80 } }) {
        std::array<uint8_t, 12> bits {};
        BitArray_Set(bits.data(), c.bit);
        for (size_t i = 0; i < bits.size(); ++i)
            EXPECT_EQ(bits[i], i == c.byte ? c.value : 0) << "bit " << c.bit << " byte " << i;
        EXPECT_TRUE(BitArray_Test(bits.data(), c.bit));
        EXPECT_FALSE(BitArray_Test(bits.data(), c.bit ^ 1));
    }
}

TEST(BitArray, ClearTouchesOnlyItsBit)
{
    std::array<uint8_t, 2> bits { 0xFF, 0xFF };
    BitArray_Clear(bits.data(), 3);
    BitArray_Clear(bits.data(), 15);
    EXPECT_EQ(bits[0], 0xF7);
    EXPECT_EQ(bits[1], 0x7F);
}

TEST(BitArray, RangeAllSetLooksOnlyAtItsRange)
{
    // 0xFF, 0x7F sets bits 0 to 14, so a count of 15 passes and 16 reaches the clear bit 15. A
    // count of 0 passes at any start.
    Bytes fifteen { 0xFF, 0x7F, 0x00 };
    EXPECT_TRUE(BitArray_RangeAllSet(fifteen.data(), 0, 15));
    EXPECT_FALSE(BitArray_RangeAllSet(fifteen.data(), 0, 16));
    EXPECT_TRUE(BitArray_RangeAllSet(fifteen.data(), 0, 0));
    EXPECT_TRUE(BitArray_RangeAllSet(fifteen.data(), 20, 0));

    // Bits 3..12 set, everything around them clear.
    Bytes window { 0xF8, 0x1F };
    EXPECT_TRUE(BitArray_RangeAllSet(window.data(), 3, 10));
    EXPECT_FALSE(BitArray_RangeAllSet(window.data(), 2, 10));
    EXPECT_FALSE(BitArray_RangeAllSet(window.data(), 3, 11));
}

TEST(BitArray, RangeOperationsAcrossByteBoundaries)
{
    Bytes bits(3, 0);
    // Bits 5 to 7 give 0xE0 in byte 0, bits 8 to 15 fill byte 1, and bit 16 is 0x01 in byte 2.
    // Counting bits 4 to 6 finds bits 5 and 6.
    BitArray_SetRange(bits.data(), 5, 12); // bits 5..16
    EXPECT_EQ(bits, (Bytes { 0xE0, 0xFF, 0x01 }));
    EXPECT_EQ(BitArray_CountSet(bits.data(), 0, 24), 12u);
    EXPECT_EQ(BitArray_CountSet(bits.data(), 4, 3), 2u);
    EXPECT_TRUE(BitArray_RangeAllClear(bits.data(), 0, 5));
    EXPECT_FALSE(BitArray_RangeAllClear(bits.data(), 0, 6));
    EXPECT_TRUE(BitArray_RangeAllClear(bits.data(), 17, 7));

    BitArray_ClearRange(bits.data(), 7, 2); // bits 7 and 8
    EXPECT_EQ(bits, (Bytes { 0x60, 0xFE, 0x01 }));
}

TEST(BitArray, LeadingRuns)
{
    Bytes bits { 0xFF, 0x07 };
    // Bits 0 to 10 are set, so from bit 4 the run stops after 7 bits.
    EXPECT_EQ(BitArray_CountLeadingSet(bits.data(), 4, 12), 7u);
    EXPECT_EQ(BitArray_CountLeadingSet(bits.data(), 0, 5), 5u) << "capped at count";
    EXPECT_EQ(BitArray_CountLeadingSet(bits.data(), 11, 5), 0u);
    EXPECT_EQ(BitArray_CountLeadingClear(bits.data(), 11, 5), 5u);
    EXPECT_EQ(BitArray_CountLeadingClear(bits.data(), 0, 8), 0u);
}

TEST(BitArray, AllocateSetsTheTailBits)
{
    struct Case {
        uint64_t n;
        Bytes expected;
    };
    // Bits from n to the end of the byte holding bit n come back set, so a multiple of 8 gains a
    // whole byte of set bits. Example: n = 10 sets bits 10 to 15, giving 0xFC in byte 1.
    for (const Case& c : { Case { 16, { 0x00, 0x00, 0xFF } }, Case { 10, { 0x00, 0xFC } },
             Case { 0, { 0xFF } }, Case { 7, { 0x80 } }, Case { 8, { 0x00, 0xFF } } }) {
        BitArray bits = BitArray_Allocate(c.n);
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(Bytes(bits, bits + c.expected.size()), c.expected) << "n = " << c.n;
        BitArray_Free(bits);
    }
}

TEST(BitArray, FindClearRunWrapsAndFails)
{
    BitArray bits = BitArray_Allocate(16);
    ASSERT_NE(bits, nullptr);
    // The clear runs are bits 4 to 9 and 12 to 15, and the allocated tail from bit 16 is set.
    BitArray_SetRange(bits, 0, 4);
    BitArray_SetRange(bits, 10, 2);
    uint64_t pos = 99;
    EXPECT_TRUE(BitArray_FindClearRun(bits, 16, 0, 6, &pos));
    EXPECT_EQ(pos, 4u);
    EXPECT_TRUE(BitArray_FindClearRun(bits, 16, 11, 4, &pos));
    EXPECT_EQ(pos, 12u);
    EXPECT_TRUE(BitArray_FindClearRun(bits, 16, 13, 3, &pos)) << "start + run reaches the end: begins at 0";
    EXPECT_EQ(pos, 4u);
    EXPECT_FALSE(BitArray_FindClearRun(bits, 16, 0, 7, &pos)) << "no run of 7";
    EXPECT_TRUE(BitArray_FindClearRun(bits, 16, 5, 2, nullptr)) << "position is optional";
    BitArray_Free(bits);
}

TEST(BitArray, FindClearRunEndsOnDegenerateArguments)
{
    Bytes bits(4, 0);
    uint64_t pos = 77;
    // A start at or past the size, a run of 0 and a size of 0 all fail. A failed search leaves the
    // position as it was.
    EXPECT_FALSE(BitArray_FindClearRun(bits.data(), 16, 16, 2, &pos));
    EXPECT_FALSE(BitArray_FindClearRun(bits.data(), 16, 40, 2, &pos));
    EXPECT_FALSE(BitArray_FindClearRun(bits.data(), 16, 3, 0, &pos));
    EXPECT_FALSE(BitArray_FindClearRun(bits.data(), 0, 0, 1, &pos));
    EXPECT_EQ(pos, 77u);
}

} // namespace
