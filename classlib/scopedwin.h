/*
 * Closes a kernel handle when the wrapper goes out of scope; copying is deleted so that only one
 * wrapper closes it, and Receive lets an API that outputs a handle write straight into the member.
 */
#pragma once

#include <windows.h>

// Owns a kernel handle; INVALID_HANDLE_VALUE and null both mean none.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle = nullptr)
        : Handle(handle)
    {
    }
    ~ScopedHandle()
    {
        if (IsValid())
            CloseHandle(Handle);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    bool IsValid() const { return Handle && Handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return Handle; }
    HANDLE* Receive() { return &Handle; }

private:
    HANDLE Handle;
};
