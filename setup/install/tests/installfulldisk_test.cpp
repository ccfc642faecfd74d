// The installation folder on a drive that runs full. The small filesystems
// are tmpfs mounts that the fixture of installtests.cmake makes below the
// build tree (smalldisks.sh); without them the test skips.
#include "bcsetupregutil.h"
#include "folderswaprace.h"
#include "installprocessutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A filesystem of about that size is mounted at the folder.
bool IsSmallDisk(const std::string& folder, int megabytes)
{
    ULARGE_INTEGER total {};
    if (!GetDiskFreeSpaceExA((folder + "\\").c_str(), nullptr, &total, nullptr))
        return false;
    return total.QuadPart <= static_cast<ULONGLONG>(megabytes) << 20
        && total.QuadPart > static_cast<ULONGLONG>(megabytes - 1) << 20;
}

std::string SmallDisk(int megabytes)
{
    char full[MAX_PATH] = {};
    std::string relative = TestBinFolder() + "\\..\\smalldisks\\" + std::to_string(megabytes);
    GetFullPathNameA(relative.c_str(), MAX_PATH, full, nullptr);
    return full;
}

bool IsDiskFull(SetupStepResult result)
{
    return result == ERROR_DISK_FULL || result == ERROR_HANDLE_DISK_FULL || result == ERROR_WRITE_FAULT;
}

// Files of an earlier installation: small, so that the new payload is what
// fills the drive.
const char* const kInstalledNames[] = { "Uninstall.exe", "RIMO.exe", "IrelRimoCom.dll", "ZEP_IREL_TERMINAL_QSG.pdf" };

class InstallOnAFullDisk : public testing::Test {
protected:
    void SetUp() override { RemoveProductTraces(); }
    void TearDown() override { RemoveProductTraces(); }
};

// Each size runs out at another file (8 MiB at the uninstaller, 12 and 20
// MiB at a later one). An earlier installation there stays byte for byte,
// with its entry and without a scratch file or a shortcut; a first
// installation into the drive leaves nothing at all.
TEST_F(InstallOnAFullDisk, AnEarlierInstallationStaysWholeAndAFirstOneLeavesNothing)
{
    for (int megabytes : { 8, 12, 20 }) {
        const std::string disk = SmallDisk(megabytes);
        if (!IsSmallDisk(disk, megabytes))
            GTEST_SKIP() << "no " << megabytes << " MiB filesystem at " << disk
                         << " (the install_smalldisks fixture mounts it, as root)";
        const std::string folder = disk + "\\RIMO";
        const std::string entry = "\"" + folder + "\\Uninstall.exe\"";
        const std::string programsLink = SysUtil_GetProgramsFolder() + "\\KOVA\\RIMO.LNK";

        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        for (const char* name : kInstalledNames)
            ASSERT_TRUE(WriteTestFile(folder + "\\" + name, std::string("earlier ") + name));
        ASSERT_TRUE(WriteUninstallStringW(std::wstring(entry.begin(), entry.end())));
        const std::map<std::string, std::string> before = SnapshotTree(folder);
        SetupStepResult result = 0;
        EXPECT_FALSE(InstallProcess_RunSilent(&result)) << megabytes;
        EXPECT_TRUE(IsDiskFull(result)) << megabytes << " MiB: the run ended with " << result;
        EXPECT_TRUE(SnapshotTree(folder) == before) << megabytes << " MiB: the earlier installation changed";
        EXPECT_EQ(BcSetupReg_ReadUninstallString("RIMO"), entry) << megabytes;
        EXPECT_FALSE(FileExists(programsLink)) << megabytes;
        RemoveTestTree(folder);
        RemoveProductTraces();

        // First installation: the entry names the folder, nothing stands there yet.
        ASSERT_TRUE(WriteUninstallStringW(std::wstring(entry.begin(), entry.end())));
        EXPECT_FALSE(InstallProcess_RunSilent(&result)) << megabytes;
        EXPECT_TRUE(IsDiskFull(result)) << megabytes << " MiB: the run ended with " << result;
        EXPECT_TRUE(SnapshotTree(disk).empty()) << megabytes << " MiB: the first installation left something";
        EXPECT_FALSE(FileExists(programsLink)) << megabytes;
        RemoveTestTree(folder);
        RemoveProductTraces();
    }
}

} // namespace
