/*
 * Reads and writes an open file's whole content through its handle, always from offset zero: each
 * direction rewinds the file pointer first, then makes a single ReadFile or WriteFile call.
 * ReadAll checks the size against the caller's limit before anything is read.
 */
#include "filecontentutil.h"

namespace {

DWORD Rewind(HANDLE file)
{
    LARGE_INTEGER start {};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ? 0 : GetLastError();
}

DWORD ReadFromStart(HANDLE file, unsigned long long count, std::string* content)
{
    if (DWORD error = Rewind(file))
        return error;
    content->assign(static_cast<size_t>(count), '\0');
    DWORD done = 0;
    if (!content->empty()
        && !ReadFile(file, &(*content)[0], static_cast<DWORD>(content->size()), &done, nullptr))
        return GetLastError();
    // Trims the buffer to the bytes actually read, in case the file shrank after its size was
    // taken.
    content->resize(done);
    return 0;
}

} // namespace

DWORD FileContent_WriteFromStart(HANDLE file, const std::string& content)
{
    if (DWORD error = Rewind(file))
        return error;
    DWORD done = 0;
    if (!content.empty()
        && !WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr))
        return GetLastError();
    return done == content.size() ? 0 : static_cast<DWORD>(ERROR_WRITE_FAULT);
}

DWORD FileContent_ReadAll(HANDLE file, std::string* content, size_t limit)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size))
        return GetLastError();
    // Refused before any allocation. For example, a 2000-byte file with a limit of 1024 returns
    // ERROR_FILE_TOO_LARGE.
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > limit)
        return ERROR_FILE_TOO_LARGE;
    return ReadFromStart(file, size.QuadPart, content);
}
