#include "sysrandomutil.h"

#include "syslibtable.h"

#include <bcrypt.h>

#include <vector>

// bcrypt.dll is no known DLL: imported, the loader would take a same-named
// file beside the elevated program first. Bound from System32 instead.
bool SysUtil_RandomBytes(unsigned char* bytes, ULONG count)
{
    using GenRandom = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
    HMODULE module = SysLib_LoadSystemModule("bcrypt.dll");
    if (!module)
        return false;
    auto generate
        = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(GetProcAddress(module, "BCryptGenRandom")));
    const bool done
        = generate && BCRYPT_SUCCESS(generate(nullptr, bytes, count, BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    FreeLibrary(module);
    return done;
}

std::wstring SysUtil_RandomHex(ULONG count)
{
    std::vector<unsigned char> bytes(count);
    if (!count || !SysUtil_RandomBytes(bytes.data(), count))
        return {};
    const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}
