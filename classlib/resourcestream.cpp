/*
 * Wraps one resource of a module as a read-only stream over its memory.
 */
#include "resourcestream.h"

#include <cstring>

TResourceStream::TResourceStream(HMODULE module, int id, const wchar_t* type)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    // Any failed step leaves data_ null, so Ok() reports false.
    if (!info)
        return;
    // Resource memory belongs to the module: never freed, valid while it is loaded.
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return;
    data_ = static_cast<const uint8_t*>(data);
    size_ = SizeofResource(module, info);
}

size_t TResourceStream::Read(void* buffer, size_t count)
{
    // Reads are clamped to the bytes left: size 10, position 8 and count 5 copy 2.
    const size_t n = count < size_ - position_ ? count : size_ - position_;
    if (n)
        std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}
