// Container check of compiled shaders: the runtime refuses byte code whose
// size or checksum is wrong, and so does the stand-in.
#include "standin.h"

#include <cstring>

namespace standin {
namespace {

// c must lie in 1 to 31 to keep both shifts defined; every value in R does.
uint32_t Rotl(uint32_t x, int c)
{
    return (x << c) | (x >> (32 - c));
}

// One MD5 compression of a 64-byte block into state s; memcpy reads the block as sixteen words in
// host byte order.
void Md5Block(uint32_t s[4], const uint8_t* bytes)
{
    static const uint32_t K[64] = { 0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a,
        0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
        0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453,
        0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8,
        0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9,
        0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5,
        0x1fa27cf8, 0xc4ac5665, 0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92,
        0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235,
        0x2ad7d2bb, 0xeb86d391 };
    static const int R[64] = { 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9, 14, 20, 5, 9,
        14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10,
        15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21 };
    uint32_t m[16];
    std::memcpy(m, bytes, sizeof m);
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
    // Four rounds of sixteen steps, each round with its own mixing function and order g of the
    // message words.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + K[i] + m[g], R[i]);
        a = t;
    }
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
}

void PutWord(uint8_t* block, int index, uint32_t value)
{
    std::memcpy(block + 4 * index, &value, 4);
}

// MD5 over everything after the checksum field, with the container's own
// placement of the bit count in the final block.
void Checksum(const uint8_t* data, size_t size, uint32_t out[4])
{
    // MD5's initial state.
    uint32_t s[4] = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 };
    size_t full = size & ~size_t(63);
    for (size_t i = 0; i < full; i += 64)
        Md5Block(s, data + i);
    const size_t rest = size - full;
    const uint32_t bits = uint32_t(size * 8);
    uint8_t block[64] = {};
    // In this layout the bit count sits in word 0 and the data follows at byte 4, so a tail of 56
    // or more bytes leaves no room; it goes with the 0x80 byte into one block and the count into a
    // second block.
    if (rest >= 56) {
        std::memcpy(block, data + full, rest);
        block[rest] = 0x80;
        Md5Block(s, block);
        std::memset(block, 0, sizeof block);
        PutWord(block, 0, bits);
    } else {
        // Example: size 100 leaves a tail of 36 bytes; word 0 holds 800, the data fills bytes 4 to
        // 39, 0x80 is at 40 and word 15 gets (800 >> 2) | 1 = 201.
        PutWord(block, 0, bits);
        std::memcpy(block + 4, data + full, rest);
        block[4 + rest] = 0x80;
    }
    PutWord(block, 15, (bits >> 2) | 1);
    Md5Block(s, block);
    std::memcpy(out, s, sizeof s);
}

uint32_t Word(const uint8_t* p, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, p + offset, 4);
    return v;
}

} // namespace

bool ValidShaderContainer(const void* code, SIZE_T length)
{
    const auto* p = static_cast<const uint8_t*>(code);
    // The tag is checked at offset 0, and the total size stored at offset 24 must equal length.
    if (!p || length < 32 || std::memcmp(p, "DXBC", 4) != 0 || Word(p, 24) != length)
        return false;
    const uint32_t chunks = Word(p, 28);
    // The chunk count at offset 28 must fit the offset table that starts at 32; with length 100 at
    // most (100 - 32) / 4 = 17 chunks.
    if (chunks > (length - 32) / 4)
        return false;
    for (uint32_t i = 0; i < chunks; ++i) {
        uint32_t offset = Word(p, 32 + 4 * i);
        // Each chunk's 8-byte header and stated size must lie inside the buffer; both tests
        // subtract from length so no sum can wrap.
        if (offset > length - 8 || Word(p, offset + 4) > length - 8 - offset)
            return false;
    }
    uint32_t sum[4];
    // The checksum covers everything from offset 20 on and is compared with the 16 bytes stored at
    // offset 4.
    Checksum(p + 20, length - 20, sum);
    return std::memcmp(sum, p + 4, sizeof sum) == 0;
}

} // namespace standin
