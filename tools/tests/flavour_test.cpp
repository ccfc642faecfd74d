// What a program of this build flavour sees of the system it runs on. The i686
// flavour is the shipped one: on 64-bit Windows it runs under WoW64, with the
// 32-bit registry view by default and "Program Files (x86)" as its program folder.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

namespace {

#if RIMO_32BIT
constexpr bool Shipped32 = true;
#else
constexpr bool Shipped32 = false;
#endif

bool RunsUnderWow64()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// HKLM\Software is kept per view: the same key written in each view with another
// value shows which view a plain open reaches.
const wchar_t ProbeKey[] = L"Software\\RimoFlavourProbe";

bool WriteInView(REGSAM view, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(
            HKEY_LOCAL_MACHINE, ProbeKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const LONG rc
        = RegSetValueExW(key, L"View", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

DWORD ReadWithoutView()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ProbeKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof(value), type = 0;
    const LONG rc = RegQueryValueExW(key, L"View", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
}

void DeleteProbeKeys()
{
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, ProbeKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, ProbeKey, KEY_WOW64_64KEY, 0);
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    CoTaskMemFree(path);
    return result;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Flavour, PointerWidthAndWow64)
{
    EXPECT_EQ(sizeof(void*), Shipped32 ? 4u : 8u);
    // The prefix is a 64-bit one in both flavours, as the shipped program meets on 64-bit Windows.
    EXPECT_EQ(RunsUnderWow64(), Shipped32);
}

TEST(Flavour, DefaultRegistryViewIsTheProgramsOwn)
{
    DeleteProbeKeys();
    ASSERT_TRUE(WriteInView(KEY_WOW64_32KEY, 32));
    ASSERT_TRUE(WriteInView(KEY_WOW64_64KEY, 64));
    EXPECT_EQ(ReadWithoutView(), Shipped32 ? 32u : 64u);
    DeleteProbeKeys();
}

TEST(Flavour, ProgramFilesFolder)
{
    const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFiles);
    ASSERT_FALSE(programFiles.empty());
    EXPECT_EQ(EndsWith(programFiles, L" (x86)"), Shipped32) << programFiles;
    EXPECT_TRUE(EndsWith(KnownFolder(FOLDERID_ProgramFilesX86), L" (x86)"));
}

} // namespace
