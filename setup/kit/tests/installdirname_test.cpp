#include "settingsfolderutil.h"
#include "setupprocessutil.h"

#include <gtest/gtest.h>

namespace {

std::string Shown(const std::wstring& text)
{
    std::string shown;
    for (wchar_t c : text)
        shown += c < 128 ? static_cast<char>(c) : '?';
    return shown;
}

// Every path call drops a trailing dot or blank of a folder name, so "a." is
// "a" to them; a name the OEM code page cannot spell cannot go into the
// uninstaller's batch. Both are refused before anything is written.
TEST(InstallFolderName, EveryFolderOfThePathIsOneThatPathCallsAndTheBatchNameAlike)
{
    struct Case {
        std::wstring folder;
        SetupStepResult result;
    };
    const SetupStepResult kBadName = ERROR_INVALID_NAME;
    const SetupStepResult kNoOem = ERROR_NO_UNICODE_TRANSLATION;
    const Case cases[] = {
        { L"C:\\Program Files (x86)\\RIMO", 0 },
        { L"D:\\Tools\\RIMO 2.0\\bin", 0 },
        { L"\\\\server\\share.\\RIMO", 0 },
        { L"C:\\Tools.\\RIMO", kBadName },
        { L"C:\\Tools\\RIMO.", kBadName },
        { L"C:\\Tools \\RIMO", kBadName },
        { L"C:\\Tools\\RIMO ", kBadName },
        { L"C:\\Tools\\RIMO...", kBadName },
        { L"\\\\server\\share\\RIMO.", kBadName },
        { L"C:\\\u20acuro\\RIMO", kNoOem },
        { L"C:\\Tools\\\u20ac", kNoOem },
        { L"C:\\\u20acuro.\\RIMO", kBadName },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetupProcess_CheckFolderName(c.folder), c.result) << Shown(c.folder);
}

TEST(SettingsRefusal, RefusedLinksAndAFolderNotTakenBackAreReportedOtherFailuresNot)
{
    struct Case {
        SetupStepResult first;
        SetupStepResult second;
        SetupStepResult reported;
    };
    const Case cases[] = {
        { 0, 0, 0 },
        { ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED, 0 },
        { kPinnedFolderLinkRefused, 0, kPinnedFolderLinkRefused },
        { 0, ERROR_TOO_MANY_LINKS, ERROR_TOO_MANY_LINKS },
        { kSettingsFolderNotReclaimed, 0, kSettingsFolderNotReclaimed },
        { ERROR_FILE_NOT_FOUND, kSettingsFolderNotReclaimed, kSettingsFolderNotReclaimed },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetupProcess_LinkRefusal(c.first, c.second), c.reported) << c.first << " " << c.second;
}

} // namespace
