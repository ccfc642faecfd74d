#pragma once

#include <cstdint>

// A caller-owned run of bytes used as a set of bits: bit i is bit i % 8 of
// byte i / 8, least significant first. Nothing is bounds-checked.
using BitArray = uint8_t*;
using ConstBitArray = const uint8_t*;

bool BitArray_Test(ConstBitArray bits, uint64_t index);
void BitArray_Set(BitArray bits, uint64_t index);
void BitArray_Clear(BitArray bits, uint64_t index);

bool BitArray_RangeAllSet(ConstBitArray bits, uint64_t start, uint64_t count);
bool BitArray_RangeAllClear(ConstBitArray bits, uint64_t start, uint64_t count);
void BitArray_SetRange(BitArray bits, uint64_t start, uint64_t count);
void BitArray_ClearRange(BitArray bits, uint64_t start, uint64_t count);
uint64_t BitArray_CountSet(ConstBitArray bits, uint64_t start, uint64_t count);
uint64_t BitArray_CountLeadingSet(ConstBitArray bits, uint64_t start, uint64_t count);
uint64_t BitArray_CountLeadingClear(ConstBitArray bits, uint64_t start, uint64_t count);

// n / 8 + 1 bytes, zeroed, with every bit from n on set; null when out of
// memory. Free with BitArray_Free.
BitArray BitArray_Allocate(uint64_t bitCount);
void BitArray_Free(BitArray bits);

// A position p below bitCount whose runLength bits are all clear, searched
// from start and wrapping round once.
bool BitArray_FindClearRun(
    ConstBitArray bits, uint64_t bitCount, uint64_t start, uint64_t runLength, uint64_t* position);
