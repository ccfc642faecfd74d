#include "bcsetupregutil.h"
#include "setupprocessutil.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "sysregutil.h"
#include "sysfolderutil.h"
#include "sysviewutil.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kBatchHead[] = "@echo off\r\nsetlocal DisableDelayedExpansion\r\ncd /d \"%SystemRoot%\\System32\"\r\n";

std::string BatchTail(const std::string& batch, const std::string& folder)
{
    return "del \"" + batch + "\" & rd \"" + folder + "\" 2>nul || start \"\" /b cmd /d /c \"ping -n 3 127.0.0.1 >nul & rd "
        + folder + "\"\r\n";
}

TEST(Batch, QuotesEveryPathAndKeepsWhatCmdWouldReadOtherwise)
{
    struct Case {
        const wchar_t* uninstaller;
        const char* expected;
    };
    const Case cases[] = {
        { L"C:\\Program Files (x86)\\RIMO\\Uninstall.exe",
            "\"C:\\Program Files (x86)\\RIMO\\Uninstall.exe\" /Close\r\n"
            "del \"C:\\Program Files (x86)\\RIMO\\Uninstall.exe\"\r\n"
            "rd \"C:\\Program Files (x86)\\RIMO\"\r\n" },
        // cmd expands %NAME% in a batch file, also inside quotes; a doubled % stays one.
        { L"D:\\100%\\%PATH%\\Uninstall.exe",
            "\"D:\\100%%\\%%PATH%%\\Uninstall.exe\" /Close\r\ndel \"D:\\100%%\\%%PATH%%\\Uninstall.exe\"\r\n"
            "rd \"D:\\100%%\\%%PATH%%\"\r\n" },
        // Inside quotes cmd takes these literally; ! and ^ only with delayed expansion, which the batch switches off.
        { L"D:\\R&D ^1! (x)\\u.exe", "\"D:\\R&D ^1! (x)\\u.exe\" /Close\r\ndel \"D:\\R&D ^1! (x)\\u.exe\"\r\nrd \"D:\\R&D ^1! (x)\"\r\n" },
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_EQ(SetupRebootAction_BuildBatch(c.uninstaller, L"C:\\Data\\RIMO-Uninstall\\b.bat", &text), 0u);
        EXPECT_EQ(text, kBatchHead + std::string(c.expected) + BatchTail("C:\\Data\\RIMO-Uninstall\\b.bat", "C:\\Data\\RIMO-Uninstall"));
    }
}

TEST(Batch, IsWrittenInTheOemCodePage)
{
    if (GetOEMCP() != 437)
        GTEST_SKIP() << "the expected bytes are those of code page 437, the OEM code page is " << GetOEMCP();
    std::string text;
    ASSERT_EQ(SetupRebootAction_BuildBatch(L"D:\\Caf\u00e9\\Uninstall.exe", L"C:\\Data\\b.bat", &text), 0u);
    EXPECT_NE(text.find("rd \"D:\\Caf\x82\"\r\n"), std::string::npos) << "not OEM: " << text;
}

TEST(Batch, RefusesAPathItCannotWriteExactly)
{
    struct Case {
        const wchar_t* uninstaller;
        const wchar_t* batch;
        DWORD error;
    };
    const Case cases[] = {
        { L"D:\\a\" & calc & \"\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME },
        { L"D:\\a\r\nformat\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME },
        { L"u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME },
        { L"D:\\a\\u.exe", L"C:\\Data\"x\\b.bat", ERROR_INVALID_NAME },
        // The batch's folder stands unquoted in its last line.
        { L"D:\\a\\u.exe", L"C:\\R&D\\b.bat", ERROR_INVALID_NAME },
        { L"D:\\a\\u.exe", L"C:\\100%\\b.bat", ERROR_INVALID_NAME },
        { L"D:\\a\\u.exe", L"C:\\a b\\b.bat", ERROR_INVALID_NAME },
        // No such letter in an OEM code page of the Latin alphabet, nor in most others.
        { L"D:\\\u4e2d\u6587\\u.exe", L"C:\\Data\\b.bat", ERROR_NO_UNICODE_TRANSLATION },
        // A best fit would turn it into "a" and name another folder.
        { L"D:\\\u0101\\u.exe", L"C:\\Data\\b.bat", ERROR_NO_UNICODE_TRANSLATION },
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(SetupRebootAction_BuildBatch(c.uninstaller, c.batch, &text), c.error);
        EXPECT_EQ(text, "untouched");
    }
}

TEST(Batch, GoesToAFolderOfItsOwnInTheCommonDataFolder)
{
    std::wstring path = SetupRebootAction_GetBatchPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA) + L"\\RIMO-Uninstall\\RIMO Delete Files.bat");
    EXPECT_EQ(SetupRebootAction_GetBatchFolder() + L"\\RIMO Delete Files.bat", path);
}

class BatchFile : public testing::Test {
protected:
    ProductTracesRemoved Traces;
    std::string Expected() const
    {
        std::string text;
        SetupRebootAction_BuildBatch(Uninstaller, SetupRebootAction_GetBatchPath(), &text);
        return text;
    }
    const std::wstring Uninstaller = L"C:\\Program Files\\RIMO\\Uninstall.exe";
    const std::string Batch = BatchPath();
    TestFolder Scratch;
    const std::string Outside = Scratch.Path("outside");
};

TEST_F(BatchFile, IsWrittenWithNoByteOrderMarkOrTerminator)
{
    EXPECT_EQ(SetupRebootAction_WriteBatch(Uninstaller), 0u);
    EXPECT_EQ(FileBytes(Batch), Expected());
}

TEST_F(BatchFile, GrantsNoRightToOrdinaryUsers)
{
    ASSERT_EQ(SetupRebootAction_WriteBatch(Uninstaller), 0u);
    for (const std::string& path : { Batch, BatchFolder() }) {
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_NE(dacl, nullptr) << path << ": a null DACL grants everyone everything";
        std::vector<std::string> sids;
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            ACCESS_ALLOWED_ACE* ace = nullptr;
            ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
            EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
            char* text = nullptr;
            ConvertSidToStringSidA(&ace->SidStart, &text);
            sids.push_back(text ? text : "?");
            LocalFree(text);
        }
        LocalFree(descriptor);
        // Wine stores the Administrators entry under the prefix's own user and drops the
        // protection flag (measured), so only the count, SYSTEM and the absent groups are checked.
        ASSERT_EQ(sids.size(), 2u) << path;
        EXPECT_EQ(sids[0], "S-1-5-18") << path;
        for (const char* open : { "S-1-1-0", "S-1-5-11", "S-1-5-32-545" })
            EXPECT_EQ(std::count(sids.begin(), sids.end(), open), 0) << path << ": " << open;
    }
}

// Every user may make a folder or a link in the common data folder.
TEST_F(BatchFile, AFolderOrALinkAtItsPlaceIsRefusedAndLeftAlone)
{
    ASSERT_TRUE(CreateDirectoryA(Outside.c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(Outside + "\\kept.txt", "kept"));
    ASSERT_TRUE(SetFileAttributesA(Outside.c_str(), FILE_ATTRIBUTE_READONLY));
    if (!MakeHostLink(Outside, BatchFolder()))
        GTEST_SKIP() << "no host link could be made at " << BatchFolder();
    EXPECT_EQ(SetupRebootAction_WriteBatch(Uninstaller), static_cast<DWORD>(ERROR_CANT_ACCESS_FILE));
    RemoveHostLink(BatchFolder());
    SetFileAttributesA(Outside.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(FileExists(Outside + "\\RIMO Delete Files.bat")) << "written through the link";
    EXPECT_EQ(FileBytes(Outside + "\\kept.txt"), "kept");

    ASSERT_TRUE(CreateDirectoryA(BatchFolder().c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(Batch, "planted"));
    EXPECT_EQ(SetupRebootAction_WriteBatch(Uninstaller), static_cast<DWORD>(ERROR_ALREADY_EXISTS))
        << "a folder made by someone else";
    EXPECT_EQ(FileBytes(Batch), "planted");
}

TEST_F(BatchFile, TheRestartRegistersItOnceUnderTheNameWithoutABlank)
{
    ASSERT_EQ(SetupRebootAction_RunBatchAfterReboot(Uninstaller), 0u);
    EXPECT_EQ(FileBytes(Batch), Expected());
    // The 32-bit view: the one the shipped program writes.
    ScopedRegKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_READ | KEY_WOW64_32KEY, key.Receive()), 0);
    char data[MAX_PATH * 2] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key.Get(), "RIMO", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(data), "\"" + Batch + "\"");
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO ", KEY_WOW64_32KEY));
}

// The uninstaller's folder holds what cmd would otherwise act on, and a
// letter whose ANSI and OEM bytes differ.
TEST_F(BatchFile, RunNowRemovesTheUninstallerItsFolderAndItself)
{
    InstalledProduct product(SysUtil_GetProgramFilesFolder() + "\\R&D ^1! (Caf\xe9) 100%");
    ASSERT_TRUE(product.Made);
    // The product is gone; only the uninstaller is left, a real copy so that "/Close" runs.
    for (const std::string* file : { &product.ProgramFile, &product.BridgeFile, &product.Guide })
        DeleteFileA(file->c_str());
    std::wstring uninstaller(MAX_PATH, L'\0');
    uninstaller.resize(MultiByteToWideChar(CP_ACP, 0, product.Uninstaller.c_str(), -1, &uninstaller[0], MAX_PATH) - 1);
    ASSERT_EQ(SetupRebootAction_RunBatchNow(uninstaller), 0u);
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_FALSE(IsFolder(product.Dir));
    EXPECT_FALSE(FileExists(Batch));
}

} // namespace
