/*
 * Checks the installer's command line. The tail after the program path is kept with its blanks,
 * quoted path or not. Only "/silent" in any letter case, alone apart from surrounding blanks and
 * tabs, counts as the silent switch. Conversion to the system code page turns both null and empty
 * input into an empty string.
 */
#include "appinstallutil.h"

#include <gtest/gtest.h>

namespace {

// cmd passes "/silent " for "Install.exe /silent & next": blanks around the
// switch do not count, anything else beside it does.
TEST(InstallCommandLine, TheSwitchInAnyLetterCaseWithBlanksAroundItIsSilent)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* arguments;
        bool silent;
    };
    const Case cases[] = {
        { L"\"C:\\a b\\Install.exe\" /silent", L"/silent", true },
        { L"Install.exe /SILENT", L"/SILENT", true },
        { L"Install.exe /Silent", L"/Silent", true },
        { L"Install.exe /silent ", L"/silent ", true },
        { L"Install.exe  /silent", L" /silent", true },
        { L"Install.exe \t/silent \t", L"\t/silent \t", true },
        { L"Install.exe /silent x", L"/silent x", false },
        { L"Install.exe \"/silent \"", L"\"/silent \"", false },
        { L"Install.exe /silentx", L"/silentx", false },
        { L"Install.exe -silent", L"-silent", false },
        { L"Install.exe  ", L" ", false },
        { L"\"C:\\x\\Install.exe\"", L"", false },
        { L"", L"", false },
    };
    for (const Case& c : cases) {
        std::wstring arguments = AppInstall_CommandTail(c.line);
        EXPECT_EQ(arguments, c.arguments);
        // The tail's length is printed so that a failing case can be told apart.
        EXPECT_EQ(AppInstall_IsSilentSwitch(AppInstall_ToSystemCodePage(arguments.c_str())), c.silent)
            << static_cast<int>(arguments.size());
    }
}

TEST(InstallCommandLine, ArgumentsAreKeptInTheSystemCodePage)
{
    EXPECT_EQ(AppInstall_ToSystemCodePage(L"/silent"), "/silent");
    EXPECT_EQ(AppInstall_ToSystemCodePage(nullptr), "");
    EXPECT_EQ(AppInstall_ToSystemCodePage(L""), "");
}

} // namespace
