/*
 * Implements bit operations over caller-owned byte arrays, bit i being bit i % 8 of byte i / 8.
 * Every range operation goes through ForEachChunk, which cuts [start, start + count) into one mask
 * per byte so each byte is read or changed once. A callback returning false ends the walk early,
 * which the all-set and all-clear tests and the leading-run counts rely on. BitArray_Allocate sets
 * the padding bits past the end, so a range reaching past bitCount tests as not clear.
 * BitArray_FindClearRun tries candidate positions one by one and wraps to zero.
 */
#include "bitarrayutil.h"

#include <cstring>
#include <new>

namespace {

// One byte's part of a range: the byte, the mask of its bits in the range and
// how many bits that is.
struct Chunk {
    uint64_t byteIndex;
    uint8_t mask;
    unsigned length;
};

// Calls visit(chunk) for each byte the range touches; stops when visit returns false.
template <typename Visit> void ForEachChunk(uint64_t start, uint64_t count, Visit visit)
{
    // For example, start 5 with count 10 visits byte 0 with mask 0xE0 (3 bits), then byte 1 with
    // mask 0x7F (7 bits).
    uint64_t byteIndex = start / 8;
    unsigned first = static_cast<unsigned>(start % 8);
    while (count != 0) {
        unsigned length = 8 - first;
        if (count < length)
            length = static_cast<unsigned>(count);
        // For a full byte, length 8 gives (0x100 - 1) = 0xFF; the shift is done in unsigned, so it
        // does not overflow.
        const uint8_t mask = static_cast<uint8_t>(((1u << length) - 1u) << first);
        if (!visit(Chunk { byteIndex, mask, length }))
            return;
        ++byteIndex;
        first = 0;
        count -= length;
    }
}

unsigned PopCount(uint8_t value)
{
    unsigned n = 0;
    // Each pass clears the lowest set bit, so 0xB0 takes three passes.
    for (; value; value &= static_cast<uint8_t>(value - 1))
        ++n;
    return n;
}

// Length of the run of bits equal to `wanted` from the lowest bit of the mask upward.
unsigned LeadingRun(uint8_t byte, const Chunk& chunk, bool wanted)
{
    unsigned run = 0;
    // Bits outside the mask are skipped; the first bit in the mask that differs from wanted ends
    // the run.
    for (unsigned bit = 0; bit < 8 && run < chunk.length; ++bit) {
        const uint8_t probe = static_cast<uint8_t>(1u << bit);
        if (!(chunk.mask & probe))
            continue;
        if (((byte & probe) != 0) != wanted)
            break;
        ++run;
    }
    return run;
}

uint64_t CountLeading(ConstBitArray bits, uint64_t start, uint64_t count, bool wanted)
{
    uint64_t total = 0;
    ForEachChunk(start, count, [&](const Chunk& c) {
        const unsigned run = LeadingRun(bits[c.byteIndex], c, wanted);
        total += run;
        // The next byte is visited only when this chunk matched whole, so a run can span bytes:
        // three set bits from bit 5 followed by bits 8 and 9 set count as 5.
        return run == c.length;
    });
    return total;
}

} // namespace

bool BitArray_Test(ConstBitArray bits, uint64_t index)
{
    return (bits[index / 8] >> (index % 8)) & 1u;
}

void BitArray_Set(BitArray bits, uint64_t index)
{
    bits[index / 8] |= static_cast<uint8_t>(1u << (index % 8));
}

void BitArray_Clear(BitArray bits, uint64_t index)
{
    bits[index / 8] &= static_cast<uint8_t>(~(1u << (index % 8)));
}

bool BitArray_RangeAllSet(ConstBitArray bits, uint64_t start, uint64_t count)
{
    bool all = true;
    // The walk stops at the first byte that fails; with count 0 no chunk is visited and the result
    // is true.
    ForEachChunk(start, count, [&](const Chunk& c) { return all = (bits[c.byteIndex] & c.mask) == c.mask; });
    return all;
}

bool BitArray_RangeAllClear(ConstBitArray bits, uint64_t start, uint64_t count)
{
    bool all = true;
    ForEachChunk(start, count, [&](const Chunk& c) { return all = (bits[c.byteIndex] & c.mask) == 0; });
    return all;
}

void BitArray_SetRange(BitArray bits, uint64_t start, uint64_t count)
{
    ForEachChunk(start, count, [&](const Chunk& c) {
        bits[c.byteIndex] |= c.mask;
        return true;
    });
}

void BitArray_ClearRange(BitArray bits, uint64_t start, uint64_t count)
{
    ForEachChunk(start, count, [&](const Chunk& c) {
        bits[c.byteIndex] &= static_cast<uint8_t>(~c.mask);
        return true;
    });
}

uint64_t BitArray_CountSet(ConstBitArray bits, uint64_t start, uint64_t count)
{
    uint64_t total = 0;
    ForEachChunk(start, count, [&](const Chunk& c) {
        total += PopCount(static_cast<uint8_t>(bits[c.byteIndex] & c.mask));
        return true;
    });
    return total;
}

uint64_t BitArray_CountLeadingSet(ConstBitArray bits, uint64_t start, uint64_t count)
{
    return CountLeading(bits, start, count, true);
}

uint64_t BitArray_CountLeadingClear(ConstBitArray bits, uint64_t start, uint64_t count)
{
    return CountLeading(bits, start, count, false);
}

BitArray BitArray_Allocate(uint64_t bitCount)
{
    // There is always one spare byte, even for a multiple of 8: 16 bits take 3 bytes with bits 16
    // to 23 set, and 10 bits take 2 bytes with bits 10 to 15 set.
    const uint64_t bytes = bitCount / 8 + 1;
    // This only bites where size_t is narrower than 64 bits.
    if (bytes > SIZE_MAX)
        return nullptr;
    BitArray bits = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (!bits)
        return nullptr;
    std::memset(bits, 0, static_cast<size_t>(bytes));
    // The padding bits past bitCount are set so that range tests crossing the end see them as
    // used.
    BitArray_SetRange(bits, bitCount, bytes * 8 - bitCount);
    return bits;
}

void BitArray_Free(BitArray bits)
{
    delete[] bits;
}

bool BitArray_FindClearRun(
    ConstBitArray bits, uint64_t bitCount, uint64_t start, uint64_t runLength, uint64_t* position)
{
    // Without these bounds the search below never returns to its start.
    if (bitCount == 0 || runLength == 0 || start >= bitCount)
        return false;
    // A start whose run would reach bitCount is replaced by 0; for example, bitCount 100, start 90
    // and runLength 20 try 0 to 89. With an array from BitArray_Allocate, a candidate whose range
    // passes bitCount meets the set padding bits and is rejected.
    uint64_t p = start + runLength < bitCount ? start : 0;
    do {
        if (BitArray_RangeAllClear(bits, p, runLength)) {
            if (position)
                *position = p;
            return true;
        }
        // Wraps to 0 after bitCount - 1; the loop ends on coming back to start.
        p = p + 1 >= bitCount ? 0 : p + 1;
    } while (p != start);
    return false;
}
