// An uninstall ended (as a crash or a power cut ends it) between any two of
// its steps, and between writing its batch and starting it: the next
// uninstall or install leaves nothing of it.
#include "bcsetupregutil.h"
#include "setupprocessutil.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "uninstallfixture.h"
#include "uninstallprocessutil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr DWORD kRunWaitMs = 120000;
// The child's step count at which it ends, and its exit codes.
const char kEndAtVariable[] = "RIMO_TEST_END_AT";
constexpr int kEndedAtStep = 97;
constexpr int kEndedAfterBatch = 98;

struct StepCount {
    int Calls = 0;
    int EndAt = 0;
};

// Each progress change comes between two steps of the sequence.
void EndAtStep(void* data, int)
{
    auto* count = static_cast<StepCount*>(data);
    if (++count->Calls == count->EndAt)
        TerminateProcess(GetCurrentProcess(), kEndedAtStep);
}

// The removal in a process of its own, ended at the given progress change;
// one that completes first writes its batch for the uninstaller and ends
// before the batch is started.
TEST(EndedUninstallChild, DISABLED_RunsUntilItsEnd)
{
    const char* endAt = std::getenv(kEndAtVariable);
    ASSERT_NE(endAt, nullptr);
    StepCount count { 0, std::atoi(endAt) };
    SetupProcess_SetProgressSink(EndAtStep, &count);
    uint8_t restart = 0;
    ASSERT_EQ(UninstallProcess_Run(&restart, nullptr), 0u);
    std::wstring batch;
    const std::string uninstaller = DefaultProductDir() + "\\Uninstall.exe";
    ASSERT_EQ(SetupRebootAction_WriteBatch(std::wstring(uninstaller.begin(), uninstaller.end()), &batch), 0u);
    TerminateProcess(GetCurrentProcess(), kEndedAfterBatch);
}

class EndedUninstall : public testing::Test {
protected:
    void TearDown() override { RemoveProductTraces(); }

    // Ends a removal of the product at the step; its exit code.
    int EndAt(int step)
    {
        char program[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, program, MAX_PATH);
        SetEnvironmentVariableA(kEndAtVariable, std::to_string(step).c_str());
        ChildProcess child(
            std::string(program), "--gtest_filter=EndedUninstallChild.* --gtest_also_run_disabled_tests");
        int code = child.WaitExit(kRunWaitMs);
        SetEnvironmentVariableA(kEndAtVariable, nullptr);
        return code;
    }

    // Ends a removal at each step in turn, the last after its batch is
    // written, each of an installed product that next then takes on.
    template <typename Next> void ForEachEnd(Next next)
    {
        int ended = kEndedAtStep;
        for (int step = 1; ended == kEndedAtStep; ++step) {
            const std::string what = "ended at step " + std::to_string(step);
            InstalledProduct product;
            ASSERT_TRUE(product.Made) << what;
            ended = EndAt(step);
            ASSERT_TRUE(ended == kEndedAtStep || ended == kEndedAfterBatch) << what << ": " << ended;
            if (ended == kEndedAfterBatch) {
                ASSERT_EQ(BatchFolders().size(), 1u) << "the batch that was never started";
            }
            next(product, what);
        }
    }

    static void ExpectNothingLeft(const InstalledProduct& product, const std::string& what)
    {
        EXPECT_TRUE(WaitForBatchGone()) << what;
        EXPECT_FALSE(FileExists(product.Uninstaller)) << what;
        EXPECT_FALSE(IsFolder(product.Dir)) << what;
        EXPECT_FALSE(IsFolder(product.SettingsFolder)) << what;
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY)) << what;
        EXPECT_TRUE(RunOnceValueData().empty()) << what;
    }
};

TEST_F(EndedUninstall, TheNextUninstallLeavesNothingOfIt)
{
    ForEachEnd([](const InstalledProduct& product, const std::string& what) {
        ChildProcess next(product.Uninstaller, "/silent");
        EXPECT_EQ(next.WaitExit(kRunWaitMs), 0) << what;
        ExpectNothingLeft(product, what);
    });
}

// From the entry's deletion on, the uninstaller has no entry any more: an
// install puts the product back whole and leaves nothing of the ended run.
TEST_F(EndedUninstall, TheNextInstallLeavesNothingOfIt)
{
    ForEachEnd([](const InstalledProduct& product, const std::string& what) {
        if (KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY))
            return;
        ChildProcess install("Install.exe", "/silent");
        EXPECT_EQ(install.WaitExit(kRunWaitMs), 0) << what;
        EXPECT_TRUE(BatchFolders().empty()) << what;
        EXPECT_EQ(BcSetupReg_ReadUninstallString("RIMO"), product.Uninstaller) << what;
        EXPECT_TRUE(FileExists(product.Uninstaller)) << what;
        EXPECT_TRUE(FileExists(product.ProgramFile)) << what;
        ChildProcess uninstall(product.Uninstaller, "/silent");
        EXPECT_EQ(uninstall.WaitExit(kRunWaitMs), 0) << what;
        ExpectNothingLeft(product, what);
    });
}

} // namespace
