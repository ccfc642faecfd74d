/*
 * Wraps the ANSI registry API with Win32-error results and with the registry view a shipped 32-bit
 * program gets by default. A read first asks for the type and size, then fills a zeroed heap
 * buffer that has slack for string terminators. Writes compare with the stored value and skip data
 * that has not changed. Tree deletion tries a direct delete first; when that fails, it recurses
 * through the sub-keys in the same view and then deletes the emptied key. The both-views helpers
 * act on the 64-bit view and ignore its failures, then act on the 32-bit view, whose open error is
 * returned.
 */
#include "sysregutil.h"

#include "strutil.h"
#include "sysviewutil.h"

#include <cstring>
#include <memory>

namespace {

// Buffer for sub-key names while enumerating; registry key names are limited to 255 characters
// plus the terminator.
constexpr DWORD kMaxKeyNameChars = 256;
// The "both views" functions name the 32-bit view explicitly in every
// flavour; 32-bit Windows ignores the flag and has the one view.
constexpr REGSAM kBothViewsSecond = KEY_WOW64_32KEY;
// Room for the terminators a string value may lack (two for REG_MULTI_SZ).
constexpr DWORD kStringSlack = 2;

// Lets a query buffer go back through SysUtil_FreeMem when a read fails before ownership passes to
// the caller.
struct FreeMem {
    void operator()(void* block) const { SysUtil_FreeMem(block); }
};
using ScopedMem = std::unique_ptr<void, FreeMem>;

bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Stores the raw result in *error even on success (0), so callers can tell a missing key from
// other failures; returns null on any failure.
HKEY OpenKey(HKEY key, const char* path, REGSAM access, DWORD* error)
{
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(key, path, 0, access, &opened);
    if (error)
        *error = static_cast<DWORD>(result);
    return result == ERROR_SUCCESS ? opened : nullptr;
}

// Size 0 counts as equal, because the caller has already matched the stored size. An allocation or
// read failure counts as different and so leads to a rewrite.
bool StoredBytesEqual(HKEY key, const char* name, const void* data, DWORD size)
{
    if (size == 0)
        return true;
    ScopedMem stored(SysUtil_AllocZeroed(size));
    if (!stored)
        return false;
    DWORD read = size;
    if (RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(stored.get()), &read)
        != ERROR_SUCCESS)
        return false;
    return read == size && std::memcmp(stored.get(), data, size) == 0;
}

} // namespace

DWORD SysUtil_RegQueryDword(HKEY key, const char* name, DWORD* value)
{
    DWORD type = 0;
    DWORD stored = 0;
    DWORD size = sizeof(stored);
    LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size);
    // A longer value of another type does not fit the four bytes: still a value of the wrong type.
    if ((result == ERROR_SUCCESS || result == ERROR_MORE_DATA) && type != REG_DWORD)
        return ERROR_BAD_FORMAT;
    // Reached with ERROR_MORE_DATA only for a REG_DWORD stored longer than four bytes; that error
    // is passed through unchanged.
    if (result != ERROR_SUCCESS)
        return static_cast<DWORD>(result);
    *value = stored;
    return 0;
}

DWORD SysUtil_RegQueryValue(
    HKEY key, const char* name, DWORD requiredType, DWORD* type, void** data, DWORD* size)
{
    DWORD storedType = 0;
    DWORD storedSize = 0;
    // The first call, with no buffer, learns the type and size; the data is read by a second call.
    LONG result = RegQueryValueExA(key, name, nullptr, &storedType, nullptr, &storedSize);
    if (result != ERROR_SUCCESS)
        return static_cast<DWORD>(result);
    // A required type of 0 accepts any stored type.
    if (requiredType != 0 && requiredType != storedType)
        return ERROR_BAD_FORMAT;
    if (type)
        *type = storedType;
    if (size)
        *size = storedSize;
    // Callers that want only the type or the size stop here, and nothing is allocated.
    if (!data)
        return 0;
    *data = nullptr;
    if (storedSize == 0)
        return 0;
    // Example: a REG_SZ stored as "ab" with no terminator has size 2. The buffer then has 4 zeroed
    // bytes, so the text still ends in zeros. REG_MULTI_SZ needs two terminators, which is why the
    // slack is 2.
    DWORD slack = IsStringType(storedType) ? kStringSlack : 0;
    ScopedMem buffer(SysUtil_AllocZeroed(static_cast<size_t>(storedSize) + slack));
    if (!buffer)
        return ERROR_NO_SYSTEM_RESOURCES;
    // read is the stored size, not the buffer size, so the slack bytes stay zero. If the value
    // grew since the first call, this read fails and nothing is handed out.
    DWORD read = storedSize;
    result = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer.get()), &read);
    if (result != ERROR_SUCCESS)
        return static_cast<DWORD>(result);
    *data = buffer.release();
    return 0;
}

DWORD SysUtil_RegSetValueIfChanged(HKEY key, const char* name, DWORD type, const void* data, DWORD size)
{
    DWORD storedType = 0;
    DWORD storedSize = 0;
    // A missing value, or a change of type or size, goes straight to the write; bytes are compared
    // only when the shape matches.
    bool sameShape = RegQueryValueExA(key, name, nullptr, &storedType, nullptr, &storedSize) == ERROR_SUCCESS
        && storedType == type && storedSize == size;
    if (sameShape && StoredBytesEqual(key, name, data, size))
        return 0;
    return static_cast<DWORD>(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
}

DWORD SysUtil_RegSetString(HKEY key, const char* name, const char* text)
{
    // The size includes the terminating zero: "abc" is stored as 4 bytes.
    return SysUtil_RegSetValueIfChanged(key, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

DWORD SysUtil_RegSetDword(HKEY key, const char* name, DWORD value)
{
    DWORD stored = 0;
    // Any query failure, including a value of another type, leads to a write that replaces the
    // value with a REG_DWORD.
    if (SysUtil_RegQueryDword(key, name, &stored) == 0 && stored == value)
        return 0;
    return static_cast<DWORD>(
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)));
}

DWORD SysUtil_RegDeleteKeyTree(HKEY key, const char* subKey)
{
    return SysUtil_RegDeleteKeyTreeInView(key, subKey, SysView_RegDefaultView());
}

DWORD SysUtil_RegDeleteKeyTreeInView(HKEY key, const char* subKey, REGSAM view)
{
    // A direct delete works for a key that has no sub-keys; otherwise the tree below is emptied
    // first.
    if (RegDeleteKeyExA(key, subKey, view, 0) == ERROR_SUCCESS)
        return 0;
    DWORD error = 0;
    ScopedRegKey opened(OpenKey(key, subKey, KEY_ALL_ACCESS | view, &error));
    // A key that is already missing counts as deleted.
    if (error == ERROR_FILE_NOT_FOUND)
        return 0;
    if (error)
        return error;
    for (;;) {
        char name[kMaxKeyNameChars];
        DWORD length = kMaxKeyNameChars;
        // Always index 0, because each deleted child shifts the rest down. The loop ends at the
        // first enumeration failure, normally once no sub-keys are left.
        if (RegEnumKeyExA(opened.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr)
            != ERROR_SUCCESS)
            break;
        error = SysUtil_RegDeleteKeyTreeInView(opened.Get(), name, view);
        if (error)
            return error;
    }
    // The handle is closed before the key itself is deleted through its parent.
    opened.Close();
    return static_cast<DWORD>(RegDeleteKeyExA(key, subKey, view, 0));
}

DWORD SysUtil_RegDeleteKeyBothViews(HKEY root, const char* path, const char* subKey)
{
    {
        // Failures in the 64-bit view are ignored. On 32-bit Windows the flag has no effect, so
        // this step and the next act on the same single view.
        ScopedRegKey native(OpenKey(root, path, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr));
        if (native.Get())
            SysUtil_RegDeleteKeyTreeInView(native.Get(), subKey, KEY_WOW64_64KEY);
    }
    DWORD error = 0;
    ScopedRegKey key(OpenKey(root, path, KEY_ALL_ACCESS | kBothViewsSecond, &error));
    if (error)
        return error;
    // Policy: what the tree deletion leaves is not reported; the callers ignore it.
    SysUtil_RegDeleteKeyTreeInView(key.Get(), subKey, kBothViewsSecond);
    // The result comes from closing the key, not from the deletion.
    return static_cast<DWORD>(key.Close());
}

HKEY SysUtil_RegOpenOrCreateKey(HKEY key, const char* path, DWORD* error)
{
    REGSAM access = KEY_ALL_ACCESS | SysView_RegDefaultView();
    if (HKEY opened = OpenKey(key, path, access, error))
        return opened;
    HKEY created = nullptr;
    LONG result
        = RegCreateKeyExA(key, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &created, nullptr);
    // When the open failed, *error is overwritten with the create's result.
    if (error)
        *error = static_cast<DWORD>(result);
    return result == ERROR_SUCCESS ? created : nullptr;
}

HKEY SysUtil_RegOpenKeyRead(HKEY key, const char* path, DWORD* error)
{
    return OpenKey(key, path, KEY_READ | SysView_RegDefaultView(), error);
}

std::string SysUtil_RegReadString(HKEY root, const char* path, const char* name, DWORD* error)
{
    DWORD result = 0;
    std::string text;
    ScopedRegKey key(SysUtil_RegOpenKeyRead(root, path, &result));
    if (key.Get()) {
        void* data = nullptr;
        // Requires REG_SZ, so a REG_EXPAND_SZ value gives ERROR_BAD_FORMAT. The zeroed slack makes
        // the copy below stop at a terminator.
        result = SysUtil_RegQueryValue(key.Get(), name, REG_SZ, nullptr, &data, nullptr);
        if (result == 0 && data)
            text = static_cast<const char*>(data);
        SysUtil_FreeMem(data);
    }
    if (error)
        *error = result;
    return text;
}

DWORD SysUtil_RegReadDword(HKEY root, const char* path, const char* name, DWORD* error)
{
    DWORD result = 0;
    DWORD value = 0;
    ScopedRegKey key(SysUtil_RegOpenKeyRead(root, path, &result));
    if (key.Get())
        result = SysUtil_RegQueryDword(key.Get(), name, &value);
    if (error)
        *error = result;
    // A value that could not be read comes back as 0; without *error this cannot be told apart
    // from a stored 0.
    return result == 0 ? value : 0;
}

DWORD SysUtil_RegWriteString(HKEY root, const char* path, const char* name, const char* text)
{
    DWORD error = 0;
    ScopedRegKey key(SysUtil_RegOpenOrCreateKey(root, path, &error));
    if (!key.Get())
        return error;
    // Unlike SysUtil_RegSetString, this writes even when the value has not changed.
    return static_cast<DWORD>(RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
        static_cast<DWORD>(std::strlen(text) + 1)));
}

bool SysUtil_RegValueExists(HKEY key, const char* name)
{
    // With null type, data and size pointers the call only tests whether the value is there.
    return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

DWORD SysUtil_RegDeleteValueBothViews(HKEY root, const char* path, const char* name)
{
    {
        ScopedRegKey native(OpenKey(root, path, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr));
        if (native.Get())
            RegDeleteValueA(native.Get(), name);
    }
    DWORD error = 0;
    ScopedRegKey key(OpenKey(root, path, KEY_ALL_ACCESS | kBothViewsSecond, &error));
    if (error)
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    RegDeleteValueA(key.Get(), name);
    return 0;
}
