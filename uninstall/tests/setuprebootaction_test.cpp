#include "bcsetupregutil.h"
#include "setupprocessutil.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "sysregutil.h"
#include "sysviewutil.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <aclapi.h>
#include <sddl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Batch, HoldsFourQuotedLinesEachEndedByCrLf)
{
    struct Case {
        const char* dir;
        const char* batch;
        const char* expected;
    };
    const Case cases[] = {
        { "C:\\Program Files (x86)\\RIMO", "C:\\ProgramData\\RIMO Delete Files.bat",
            "\"C:\\Program Files (x86)\\RIMO\\Uninstall.exe\" /Close\r\n"
            "del \"C:\\Program Files (x86)\\RIMO\\Uninstall.exe\"\r\n"
            "rd \"C:\\Program Files (x86)\\RIMO\"\r\n"
            "del \"C:\\ProgramData\\RIMO Delete Files.bat\"\r\n" },
        { "D:\\Apps", "C:\\Data\\b.bat",
            "\"D:\\Apps\\Uninstall.exe\" /Close\r\ndel \"D:\\Apps\\Uninstall.exe\"\r\nrd \"D:\\Apps\"\r\n"
            "del \"C:\\Data\\b.bat\"\r\n" },
        // cmd expands %NAME% in a batch file; a doubled % stays one.
        { "D:\\100%\\%PATH%", "C:\\%x.bat",
            "\"D:\\100%%\\%%PATH%%\\Uninstall.exe\" /Close\r\ndel \"D:\\100%%\\%%PATH%%\\Uninstall.exe\"\r\n"
            "rd \"D:\\100%%\\%%PATH%%\"\r\ndel \"C:\\%%x.bat\"\r\n" },
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_TRUE(SetupRebootAction_BuildBatch(c.dir, c.batch, &text)) << c.dir;
        EXPECT_EQ(text, c.expected);
    }
}

TEST(Batch, RefusesAPathThatWouldEndItsQuotes)
{
    const char* bad[] = { "D:\\a\" & calc & \"", "D:\\a\r\nformat", "D:\\a\nb" };
    for (const char* dir : bad) {
        std::string text = "untouched";
        EXPECT_FALSE(SetupRebootAction_BuildBatch(dir, "C:\\b.bat", &text)) << dir;
        EXPECT_FALSE(SetupRebootAction_BuildBatch("C:\\ok", dir, &text)) << dir;
        EXPECT_EQ(text, "untouched");
    }
}

TEST(Batch, GoesToTheCommonDataFolder)
{
    std::string path = SetupRebootAction_GetBatchPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.rfind('\\')), "\\RIMO Delete Files.bat");
}

class BatchFile : public testing::Test {
protected:
    void SetUp() override { DeleteFileA(Batch.c_str()); }
    void TearDown() override
    {
        SetFileAttributesA(Batch.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(Batch.c_str());
        DeleteFileA(Other.c_str());
        RemoveProductTraces();
    }
    std::string Expected() const
    {
        std::string text;
        SetupRebootAction_BuildBatch(SetupProcess_GetInstallDir(), Batch, &text);
        return text;
    }
    std::string Batch = SetupRebootAction_GetBatchPath();
    std::string Other = Batch + ".other";
};

TEST_F(BatchFile, IsWrittenAnewWithNoByteOrderMarkOrTerminator)
{
    ASSERT_TRUE(WriteTestFile(Batch, "old content that is longer than the batch itself........................."
                                     "....................................................................."
                                     "....................................................................."));
    SetFileAttributesA(Batch.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(SetupRebootAction_WriteBatch(Batch), 0u);
    EXPECT_EQ(FileBytes(Batch), Expected());
}

TEST_F(BatchFile, GrantsNoRightToOrdinaryUsers)
{
    ASSERT_EQ(SetupRebootAction_WriteBatch(Batch), 0u);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoA(Batch.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                  &dacl, nullptr, &descriptor),
        static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr) << "a null DACL grants everyone everything";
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
    ASSERT_EQ(sids.size(), 2u);
    EXPECT_EQ(sids[0], "S-1-5-18");
    for (const char* open : { "S-1-1-0", "S-1-5-11", "S-1-5-32-545" })
        EXPECT_EQ(std::count(sids.begin(), sids.end(), open), 0) << open;
}

TEST_F(BatchFile, AHardLinkAtThePathLeavesItsTargetAlone)
{
    ASSERT_TRUE(WriteTestFile(Other, "target"));
    ASSERT_TRUE(CreateHardLinkA(Batch.c_str(), Other.c_str(), nullptr));
    EXPECT_EQ(SetupRebootAction_WriteBatch(Batch), static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
    EXPECT_EQ(FileBytes(Other), "target");
}

TEST_F(BatchFile, TheRestartRegistersItOnceUnderTheNameWithoutABlank)
{
    ASSERT_TRUE(SetupRebootAction_RunBatchAfterReboot());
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

TEST_F(BatchFile, RunNowRemovesTheUninstallerItsFolderAndItself)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    ASSERT_EQ(SetupProcess_GetInstallDir(), product.Dir);
    // The product is gone; only the uninstaller is left, a real copy so that "/Close" runs.
    for (const std::string* file : { &product.ProgramFile, &product.BridgeFile, &product.Guide })
        DeleteFileA(file->c_str());
    ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\Uninstall.exe").c_str(), product.Uninstaller.c_str(), FALSE));
    SetupRebootAction_RunBatchNow();
    for (int i = 0; i < 600 && (IsFolder(product.Dir) || FileExists(Batch)); ++i)
        Sleep(50);
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_FALSE(IsFolder(product.Dir));
    EXPECT_FALSE(FileExists(Batch));
}

} // namespace
