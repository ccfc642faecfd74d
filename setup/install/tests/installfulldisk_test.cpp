// The installation folder on a drive that runs full. The small filesystems
// are tmpfs mounts that the fixture of installtests.cmake makes below the
// build tree (smalldisks.sh); without them the test skips.
#include "bcsetupregutil.h"
#include "folderswaprace.h"
#include "installprocessutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "syssetupfileutil.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

// Leaves that many bytes free on the disk by a filler file beside the
// installation folder, so that the run runs out at a file of its choosing
// whatever the flavour's payload weighs.
bool LeaveFree(const std::string& disk, ULONGLONG bytes)
{
    const std::string filler = disk + "\\filler";
    DeleteFileA(filler.c_str());
    ULARGE_INTEGER free {};
    if (!GetDiskFreeSpaceExA((disk + "\\").c_str(), &free, nullptr, nullptr) || free.QuadPart <= bytes)
        return false;
    return WriteTestFile(filler, std::string(static_cast<size_t>(free.QuadPart - bytes), 'f'));
}

std::vector<std::string> Names(const std::map<std::string, std::string>& tree)
{
    std::vector<std::string> names;
    for (const auto& entry : tree)
        names.push_back(entry.first);
    return names;
}

// Files of an earlier installation: small, so that the new payload is what
// fills the drive.
const char* const kInstalledNames[]
    = { "Uninstall.exe", "RIMO.exe", "IrelRimoCom.dll", "ZEP_IREL_TERMINAL_QSG.pdf" };

class InstallOnAFullDisk : public testing::Test {
protected:
    void SetUp() override { RemoveProductTraces(); }
    void TearDown() override { RemoveProductTraces(); }
};

// Three drives that run out at three files, in the order the run writes
// them: halfway through the uninstaller, the bridge and the program. An
// earlier installation there stays byte for byte, with its entry and
// without a scratch file or a shortcut; a first installation into the drive
// leaves nothing at all.
TEST_F(InstallOnAFullDisk, AnEarlierInstallationStaysWholeAndAFirstOneLeavesNothing)
{
    const ULONGLONG uninstaller = SysUtil_GetBinResSize(kPayloadUninstaller);
    const ULONGLONG bridge = SysUtil_GetBinResSize(kPayloadBridge);
    const ULONGLONG guide = SysUtil_GetBinResSize(kPayloadGuide);
    const ULONGLONG program = SysUtil_GetBinResSize(kPayloadProgram);
    struct Case {
        int Megabytes;
        ULONGLONG Free;
    };
    const Case cases[] = {
        { 8, uninstaller / 2 },
        { 12, uninstaller + bridge / 2 },
        { 20, uninstaller + bridge + guide + program / 2 },
    };
    for (const Case& c : cases) {
        const std::string disk = SmallDisk(c.Megabytes);
        if (!IsSmallDisk(disk, c.Megabytes))
            GTEST_SKIP() << "no " << c.Megabytes << " MiB filesystem at " << disk
                         << " (the install_smalldisks fixture mounts it, as root)";
        const std::string shown
            = std::to_string(c.Megabytes) + " MiB, " + std::to_string(c.Free) + " bytes free";
        const std::string folder = disk + "\\RIMO";
        const std::string entry = "\"" + folder + "\\Uninstall.exe\"";
        const std::string programsLink = SysUtil_GetProgramsFolder() + "\\KOVA\\RIMO.LNK";

        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        for (const char* name : kInstalledNames)
            ASSERT_TRUE(WriteTestFile(folder + "\\" + name, std::string("earlier ") + name));
        ASSERT_TRUE(WriteUninstallStringW(std::wstring(entry.begin(), entry.end())));
        ASSERT_TRUE(LeaveFree(disk, c.Free)) << shown;
        const std::map<std::string, std::string> before = SnapshotTree(folder);
        SetupStepResult result = 0;
        EXPECT_FALSE(InstallProcess_RunSilent(&result)) << shown;
        EXPECT_TRUE(IsDiskFull(result)) << shown << ": the run ended with " << result;
        EXPECT_TRUE(SnapshotTree(folder) == before) << shown << ": the earlier installation changed";
        EXPECT_EQ(BcSetupReg_ReadUninstallString("RIMO"), entry) << shown;
        EXPECT_FALSE(FileExists(programsLink)) << shown;
        RemoveTestTree(folder);
        RemoveProductTraces();

        // First installation: the entry names the folder, nothing stands there yet.
        ASSERT_TRUE(WriteUninstallStringW(std::wstring(entry.begin(), entry.end())));
        ASSERT_TRUE(LeaveFree(disk, c.Free)) << shown;
        EXPECT_FALSE(InstallProcess_RunSilent(&result)) << shown;
        EXPECT_TRUE(IsDiskFull(result)) << shown << ": the run ended with " << result;
        EXPECT_EQ(Names(SnapshotTree(disk)), std::vector<std::string> { "filler" })
            << shown << ": the first installation left something";
        EXPECT_FALSE(FileExists(programsLink)) << shown;
        RemoveTestTree(folder);
        DeleteFileA((disk + "\\filler").c_str());
        RemoveProductTraces();
    }
}

} // namespace
