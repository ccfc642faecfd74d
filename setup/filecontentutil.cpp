#include "filecontentutil.h"

#include <algorithm>

namespace {

DWORD Rewind(HANDLE file)
{
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ? 0 : GetLastError();
}

DWORD ReadFromStart(HANDLE file, unsigned long long count, std::string* content)
{
    if (DWORD error = Rewind(file))
        return error;
    content->assign(static_cast<size_t>(count), '\0');
    DWORD done = 0;
    if (!content->empty() && !ReadFile(file, &(*content)[0], static_cast<DWORD>(content->size()), &done, nullptr))
        return GetLastError();
    content->resize(done);
    return 0;
}

// The first bytes of the file, as many as a rewrite of count bytes covers,
// and its size: all that a failed rewrite needs to put the file back.
DWORD ReadCovered(HANDLE file, size_t count, std::string* kept, LARGE_INTEGER* size)
{
    if (!GetFileSizeEx(file, size))
        return GetLastError();
    return ReadFromStart(file, std::min<unsigned long long>(count, size->QuadPart), kept);
}

DWORD SetSize(HANDLE file, LARGE_INTEGER size)
{
    FILE_END_OF_FILE_INFO end{ size };
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof(end)) ? 0 : GetLastError();
}

} // namespace

DWORD FileContent_WriteFromStart(HANDLE file, const std::string& content)
{
    if (DWORD error = Rewind(file))
        return error;
    DWORD done = 0;
    if (!content.empty() && !WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr))
        return GetLastError();
    return done == content.size() ? 0 : static_cast<DWORD>(ERROR_WRITE_FAULT);
}

DWORD FileContent_ReadAll(HANDLE file, std::string* content, size_t limit)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return GetLastError();
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > limit)
        return ERROR_FILE_TOO_LARGE;
    return ReadFromStart(file, size.QuadPart, content);
}

DWORD FileContent_WriteInPlace(HANDLE file, const std::string& content)
{
    std::string kept;
    LARGE_INTEGER oldSize{};
    if (DWORD error = ReadCovered(file, content.size(), &kept, &oldSize))
        return error;
    DWORD error = FileContent_WriteFromStart(file, content);
    if (!error && !SetEndOfFile(file))
        error = GetLastError();
    if (error) {
        // Policy: the old bytes back are the best that can be left (they fit
        // where the new ones went); the write's own error is the one
        // reported, whatever the restore gives.
        if (!FileContent_WriteFromStart(file, kept))
            SetSize(file, oldSize);
        return error;
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}
