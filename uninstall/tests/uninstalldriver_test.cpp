#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "sysversionutil.h"
#include "testfolder.h"
#include "uninstalldriverutil.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

namespace {

const char kProduct[] = "RIMO";

std::string DriverName(const char* behaviour)
{
    // The pointer size puts the build's bitness into the name, so a 64-bit build tests
    // "RimoUninstallTest64Usage" while a 32-bit build tests "RimoUninstallTest32Usage".
    return std::string("RimoUninstallTest") + (sizeof(void*) == 8 ? "64" : "32") + behaviour;
}

std::string DriverKey(const std::string& driver)
{
    return std::string(kMakerKey) + "\\" + driver;
}

std::string UsedKey(const std::string& driver)
{
    return DriverKey(driver) + "\\Used";
}

std::string ServiceKey(const std::string& driver)
{
    return "System\\CurrentControlSet\\Services\\" + driver;
}

// A removal has to clear the key from both the 64-bit and the 32-bit view, so a key left in either
// one counts as present.
bool InAnyView(const std::string& path)
{
    return KeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY)
        || KeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY);
}

// True while the user's value is still under Used in either view.
bool UserInAnyView(const std::string& driver, const char* user)
{
    return ValueExists(HKEY_LOCAL_MACHINE, UsedKey(driver), user, KEY_WOW64_64KEY)
        || ValueExists(HKEY_LOCAL_MACHINE, UsedKey(driver), user, KEY_WOW64_32KEY);
}

void AddUser(const std::string& driver, REGSAM view, const char* user)
{
    // A user is a value named after the product, written under the driver's Used key in the chosen
    // view.
    WriteDwordValue(HKEY_LOCAL_MACHINE, UsedKey(driver), view, user, 1);
}

// Dummy driver files in both drivers folders.
std::vector<std::string> DriverFiles(const std::string& driver)
{
    // Always one file in the drivers folder, plus a second copy under SysWOW64 on x64, so the list
    // holds one or two paths.
    std::vector<std::string> files { SysUtil_GetDriversFolder() + "\\" + driver + ".SYS" };
    if (SysUtil_GetArchitecture() == kArchX64)
        files.push_back(SysUtil_GetSysWow64Folder() + "\\drivers\\" + driver + ".SYS");
    return files;
}

class DriverRemoval : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset here so a cancel set by an earlier test cannot end this test's removal.
        SetupProcess_Cancelled = 0;
        RemoveProductTraces();
    }
    void TearDown() override
    {
        SetupProcess_Cancelled = 0;
        // The return value is not checked, because a successful removal has usually deleted these
        // files already.
        for (const std::string& file : Files)
            DeleteFileA(file.c_str());
        RemoveProductTraces();
    }
    void MakeFiles(const std::string& driver)
    {
        // Files is set before any write, so TearDown deletes whatever was written even if a later
        // write fails.
        Files = DriverFiles(driver);
        for (const std::string& file : Files) {
            SysUtil_EnsureDirectory(file.substr(0, file.rfind('\\')).c_str());
            ASSERT_TRUE(WriteTestFile(file, "driver")) << file;
        }
    }
    std::vector<std::string> Files;
};

TEST_F(DriverRemoval, UsageTakesBothViewsTogether)
{
    const REGSAM v64 = KEY_WOW64_64KEY;
    const REGSAM v32 = KEY_WOW64_32KEY;
    struct User {
        REGSAM view;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<User> users;
        DriverUsage expected;
    };
    // "other letter case" expects a match, so product names compare without regard to case, and
    // another product in either view makes the driver shared.
    std::vector<Case> cases {
        { "no Used key", {}, DriverUsage::NotThisProduct },
        { "only another product", { { v32, "OTHER" } }, DriverUsage::NotThisProduct },
        { "only this product, 64-bit view", { { v64, kProduct } }, DriverUsage::OnlyThisProduct },
        { "only this product, 32-bit view", { { v32, kProduct } }, DriverUsage::OnlyThisProduct },
        { "this product in both views", { { v64, kProduct }, { v32, kProduct } },
            DriverUsage::OnlyThisProduct },
        { "other letter case", { { v32, "rimo" } }, DriverUsage::OnlyThisProduct },
        { "another product in the other view", { { v32, kProduct }, { v64, "OTHER" } },
            DriverUsage::SharedWithOthers },
        { "two values in one view", { { v32, kProduct }, { v32, "OTHER" } }, DriverUsage::SharedWithOthers },
    };
    // The cases rely on the two views being separate keys.
    if (!HasTwoRegistryViews())
        GTEST_SKIP() << "one registry view only";
    std::string driver = DriverName("Usage");
    for (const Case& c : cases) {
        for (const User& user : c.users)
            AddUser(driver, user.view, user.name);
        // With no users, a value "x" makes the driver key exist without a Used key.
        if (c.users.empty())
            WriteDwordValue(HKEY_LOCAL_MACHINE, DriverKey(driver), v32, "x", 1);
        EXPECT_EQ(BcSetupReg_GetDriverUsage(driver.c_str(), kProduct), c.expected) << c.what;
        // Clearing both views between cases stops one case's users from carrying into the next.
        RemoveKeyTree(HKEY_LOCAL_MACHINE, DriverKey(driver), v64);
        RemoveKeyTree(HKEY_LOCAL_MACHINE, DriverKey(driver), v32);
    }
}

TEST_F(DriverRemoval, WithoutThisProductsValueNothingIsTouched)
{
    std::string driver = DriverName("Foreign");
    AddUser(driver, KEY_WOW64_32KEY, "OTHER");
    MakeFiles(driver);
    uint8_t restart = 0;
    EXPECT_EQ(SetupProcess_UninstallDriver(driver.c_str(), kProduct, &restart), 0u);
    EXPECT_EQ(restart, 0);
    // With no value for this product, the other product's value stays.
    EXPECT_TRUE(UserInAnyView(driver, "OTHER"));
    for (const std::string& file : Files)
        EXPECT_TRUE(FileExists(file)) << file;
}

TEST_F(DriverRemoval, AnotherUserKeepsTheDriverAndOnlyThisProductsValueGoes)
{
    std::string driver = DriverName("Shared");
    AddUser(driver, KEY_WOW64_64KEY, kProduct);
    AddUser(driver, KEY_WOW64_32KEY, kProduct);
    AddUser(driver, KEY_WOW64_64KEY, "OTHER");
    // A running service must also be left running when another user keeps the driver.
    StandinService service("stops", driver);
    ASSERT_SERVICE_RUNS(service);
    MakeFiles(driver);
    uint8_t restart = 0;
    EXPECT_EQ(SetupProcess_UninstallDriver(driver.c_str(), kProduct, &restart), 0u);
    EXPECT_EQ(restart, 0);
    EXPECT_FALSE(UserInAnyView(driver, kProduct));
    EXPECT_TRUE(UserInAnyView(driver, "OTHER"));
    EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_RUNNING));
    for (const std::string& file : Files)
        EXPECT_TRUE(FileExists(file)) << file;
}

TEST_F(DriverRemoval, TheLastUserWithoutAServiceRemovesKeysAndFiles)
{
    std::string driver = DriverName("NoService");
    AddUser(driver, KEY_WOW64_32KEY, kProduct);
    MakeFiles(driver);
    uint8_t restart = 0;
    EXPECT_EQ(SetupProcess_UninstallDriver(driver.c_str(), kProduct, &restart), 0u);
    EXPECT_EQ(restart, 0);
    // As the last user, the driver key is gone from both views and no restart is needed when there
    // is no service.
    EXPECT_FALSE(InAnyView(DriverKey(driver)));
    for (const std::string& file : Files)
        EXPECT_FALSE(FileExists(file)) << file;
}

// The service behaviours and the path each takes.
struct ServiceCase {
    // Passed to StandinService to choose how the service responds.
    const char* behaviour;
    // The suffix for the driver name and the instantiated test's name.
    const char* name;
    // Whether the service is marked for deletion while a second handle keeps it open.
    bool markForDeletion;
    // The restart flag that the removal is expected to set.
    uint8_t restart;
};

class DriverService : public DriverRemoval, public testing::WithParamInterface<ServiceCase> { };

TEST_P(DriverService, TakesTheCleanOrTheForcedPath)
{
    const ServiceCase& c = GetParam();
    std::string driver = DriverName(c.name);
    AddUser(driver, KEY_WOW64_32KEY, kProduct);
    StandinService service(c.behaviour, driver);
    ASSERT_SERVICE_RUNS(service);
    // A handle held elsewhere keeps a marked service in the manager after it stopped.
    ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    // Opened only for the marked case and held until the test ends.
    ScopedServiceHandle held(c.markForDeletion ? service.OpenForControl(manager.Get()) : nullptr);
    if (c.markForDeletion) {
        ASSERT_TRUE(service.MarkForDeletion());
    }
    MakeFiles(driver);
    uint8_t restart = 0;
    EXPECT_EQ(SetupProcess_UninstallDriver(driver.c_str(), kProduct, &restart), 0u);
    EXPECT_EQ(restart, c.restart);
    EXPECT_FALSE(InAnyView(DriverKey(driver)));
    // Only the forced path is checked for removal of the service key.
    if (c.restart) {
        EXPECT_FALSE(InAnyView(ServiceKey(driver))) << "the forced path deletes the service key";
    }
    for (const std::string& file : Files)
        EXPECT_FALSE(FileExists(file)) << file;
}

// "stops" alone expects no restart; "pending", "refuses" and an already marked service each expect
// restart 1.
INSTANTIATE_TEST_SUITE_P(Behaviours, DriverService,
    testing::Values(ServiceCase { "stops", "Stops", false, 0 },
        ServiceCase { "pending", "Pending", false, 1 }, ServiceCase { "refuses", "Refuses", false, 1 },
        ServiceCase { "stops", "Marked", true, 1 }),
    [](const testing::TestParamInfo<ServiceCase>& info) { return std::string(info.param.name); });

TEST_F(DriverRemoval, ARestartAlreadyNeededTakesTheForcedPath)
{
    std::string driver = DriverName("Restart");
    AddUser(driver, KEY_WOW64_32KEY, kProduct);
    // Only a service key with Start 3 exists, and no service runs; a restart flag of 1 on entry
    // stays 1, and the service key is still deleted.
    WriteDwordValue(HKEY_LOCAL_MACHINE, ServiceKey(driver), KEY_WOW64_64KEY, "Start", 3);
    uint8_t restart = 1;
    EXPECT_EQ(SetupProcess_UninstallDriver(driver.c_str(), kProduct, &restart), 0u);
    EXPECT_EQ(restart, 1);
    EXPECT_FALSE(InAnyView(ServiceKey(driver)));
}

TEST_F(DriverRemoval, ACancelBeforeTheStepEndsItUntouched)
{
    std::string driver = DriverName("Cancel");
    AddUser(driver, KEY_WOW64_32KEY, kProduct);
    // Set before the call, the cancel makes it return ERROR_CANCELLED and leaves this product's
    // value in place.
    SetupProcess_Cancelled = 1;
    uint8_t restart = 0;
    EXPECT_EQ(SetupProcess_UninstallDriver(driver.c_str(), kProduct, &restart),
        static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_TRUE(UserInAnyView(driver, kProduct));
}

TEST_F(DriverRemoval, TheProductsDriverStepRemovesAPendingVuverizo)
{
    // The plain name VUVERIZO is used instead of DriverName, because UninstallDriver_Run takes no
    // driver argument. Its pending service makes the run set restart to 1.
    AddUser("VUVERIZO", KEY_WOW64_32KEY, kProduct);
    StandinService service("pending", "VUVERIZO");
    ASSERT_SERVICE_RUNS(service);
    uint8_t restart = 0;
    EXPECT_EQ(UninstallDriver_Run(&restart), 0u);
    EXPECT_EQ(restart, 1);
    EXPECT_FALSE(InAnyView(ServiceKey("VUVERIZO")));
    EXPECT_FALSE(InAnyView(DriverKey("VUVERIZO")));
}

} // namespace
