#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// A read-only view of one resource of a loaded module. The data stays in the
// module; nothing is copied. A missing resource is reported through Ok().
class TResourceStream {
public:
    TResourceStream(HMODULE module, int id, const wchar_t* type);
    TResourceStream(const TResourceStream&) = delete;
    TResourceStream& operator=(const TResourceStream&) = delete;

    bool Ok() const { return data_ != nullptr; }
    const uint8_t* Memory() const { return data_; }
    size_t Size() const { return size_; }
    size_t Position() const { return position_; }
    void Seek(size_t position) { position_ = position < size_ ? position : size_; }
    // Copies up to `count` bytes from the position on; returns how many.
    size_t Read(void* buffer, size_t count);

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
};
