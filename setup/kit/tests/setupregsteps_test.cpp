/*
 * Checks the setup kit's registry steps against real HKLM and HKCU keys: how an install folder is
 * taken from an uninstall command, which registry view product entries are read from and written
 * to, and how uninstall, Run, RunOnce and product keys are removed. Each test names its keys
 * through TestProduct, which adds the process id so that concurrent test processes keep apart. A
 * ProductKeys guard removes those keys from both views when the test's scope ends, whether a check
 * failed or not. Values are written through the kit's helpers in an explicit view, so each case
 * states which view the code under test must see.
 */
#include "bcsetupregutil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"

#include <gtest/gtest.h>

namespace {

constexpr char kUninstallPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kRunPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunOncePath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kMakerPath[] = "Software\\QUON";

std::string TestProduct(const char* what)
{
    // For example, TestProduct("Dir") in process 4242 gives "RimoSetupTestDir4242": the fixed
    // prefix marks leftovers, and the id separates concurrent runs.
    return std::string("RimoSetupTest") + what + std::to_string(GetCurrentProcessId());
}

// A product's keys below a path of HKLM, removed from both views at the
// end, and with them the maker key the test may have made.
class ProductKeys {
public:
    // Key is path plus "\\" plus the product name; nothing is created here, because the tests'
    // value writes create the key.
    ProductKeys(const char* path, std::string product)
        : Product(std::move(product))
        , Key(std::string(path) + "\\" + Product)
        , Parent(path)
    {
    }
    ~ProductKeys()
    {
        // Tests write to either view, so both are cleaned; where only one view exists the second
        // pass finds nothing left to remove.
        for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY }) {
            RemoveKeyTree(HKEY_LOCAL_MACHINE, Key, view);
            // Without a tree deletion: only when nothing is left in it.
            if (Parent == kMakerPath)
                RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kMakerPath, view, 0);
        }
    }
    std::string Product;
    std::string Key;

private:
    // Kept only to tell whether the maker key above the product key may need removing too.
    std::string Parent;
};

TEST(InstallFolder, IsTheFolderOfAnUninstallCommandBelowARoot)
{
    struct Case {
        const char* command;
        const char* folder;
    };
    // An empty folder means the command is rejected. Accepted rows name an absolute drive or share
    // path with at least one folder below the root. Rejected rows cover bare and relative names,
    // drive-relative paths, a file directly in a root, "..", a doubled separator, an unclosed
    // quote and an unquoted path followed by an argument holding a backslash, while a plain
    // "/silent" after it is accepted.
    const Case cases[] = {
        { "C:\\Program Files (x86)\\RIMO\\Uninstall.exe", "C:\\Program Files (x86)\\RIMO" },
        { "\"C:\\Program Files (x86)\\RIMO\\Uninstall.exe\"", "C:\\Program Files (x86)\\RIMO" },
        { "\"D:\\Apps\\RIMO\\Uninstall.exe\" /silent", "D:\\Apps\\RIMO" },
        { "  E:\\RIMO\\Uninstall.exe", "E:\\RIMO" },
        { "\\\\server\\share\\RIMO\\Uninstall.exe", "\\\\server\\share\\RIMO" },
        { "", "" },
        { "Uninstall.exe", "" },
        { "\"Uninstall.exe\"", "" },
        { "RIMO\\Uninstall.exe", "" },
        { ".\\RIMO\\Uninstall.exe", "" },
        { "C:\\Uninstall.exe", "" },
        { "C:Uninstall.exe", "" },
        { "C:RIMO\\Uninstall.exe", "" },
        { "\\RIMO\\Uninstall.exe", "" },
        { "\\\\server\\share\\Uninstall.exe", "" },
        { "C:\\RIMO\\..\\Uninstall.exe", "" },
        { "C:\\..\\Uninstall.exe", "" },
        { "C:\\RIMO\\\\Uninstall.exe", "" },
        { "\"C:\\RIMO\\Uninstall.exe", "" },
        { "C:\\RIMO\\Uninstall.exe /log:C:\\x.txt", "" },
        { "C:\\RIMO\\Uninstall.exe /silent", "C:\\RIMO" },
    };
    // Streaming the command names the failing row in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(SetupProcess_FolderOfUninstallString(c.command), c.folder) << c.command;
}

TEST(InstallFolder, ComesFromTheUninstallEntryElseProgramFiles)
{
    // With no entry yet, the folder must fall back to the Program Files folder joined with the
    // product name.
    ProductKeys entry(kUninstallPath, TestProduct("Dir"));
    std::string fallback = SysUtil_GetProgramFilesFolder() + "\\" + entry.Product;
    EXPECT_EQ(SetupProcess_GetInstallDirOf(entry.Product.c_str()), fallback) << "no entry";

    struct Case {
        const char* uninstallString;
        std::string folder;
    };
    // A command that names no folder below a root must fall back exactly as a missing entry does.
    const Case cases[] = {
        { "\"C:\\Tools\\RIMO\\Uninstall.exe\"", "C:\\Tools\\RIMO" },
        { "Uninstall.exe", fallback },
        { "C:\\Uninstall.exe", fallback },
    };
    for (const Case& c : cases) {
        // The shipped 32-bit program writes and reads its entry in the 32-bit view.
        WriteStringValue(
            HKEY_LOCAL_MACHINE, entry.Key, KEY_WOW64_32KEY, "UninstallString", c.uninstallString);
        // Reading the value back first separates a wrong registry view from a wrong folder parse.
        EXPECT_EQ(BcSetupReg_ReadUninstallString(entry.Product.c_str()), c.uninstallString);
        EXPECT_EQ(SetupProcess_GetInstallDirOf(entry.Product.c_str()), c.folder) << c.uninstallString;
    }
    // Only meaningful where two views exist: an entry written in the 64-bit view alone must read
    // as empty.
    if (HasTwoRegistryViews()) {
        ProductKeys native(kUninstallPath, TestProduct("Native"));
        WriteStringValue(
            HKEY_LOCAL_MACHINE, native.Key, KEY_WOW64_64KEY, "UninstallString", "C:\\N\\RIMO\\u.exe");
        EXPECT_EQ(BcSetupReg_ReadUninstallString(native.Product.c_str()), "")
            << "the 64-bit view is not read";
    }
    // Replaces the string with a REG_DWORD of the same name; a value of another type must count as
    // no entry.
    WriteDwordValue(HKEY_LOCAL_MACHINE, entry.Key, KEY_WOW64_32KEY, "UninstallString", 1);
    EXPECT_EQ(SetupProcess_GetInstallDirOf(entry.Product.c_str()), fallback) << "a value of another type";
}

TEST(InstallFolder, IsFoundOncePerRun)
{
    // Uses the product name "RIMO" because SetupProcess_GetInstallDir takes no name; ProductKeys
    // still removes the key at the end.
    ProductKeys entry(kUninstallPath, "RIMO");
    WriteStringValue(HKEY_LOCAL_MACHINE, entry.Key, KEY_WOW64_32KEY, "UninstallString",
        "\"C:\\First\\RIMO\\Uninstall.exe\"");
    EXPECT_EQ(SetupProcess_GetInstallDir(), "C:\\First\\RIMO");
    WriteStringValue(HKEY_LOCAL_MACHINE, entry.Key, KEY_WOW64_32KEY, "UninstallString",
        "\"C:\\Second\\RIMO\\Uninstall.exe\"");
    // The second value is ignored because the folder found by the first call is kept for the rest
    // of the process, so this test depends on being the first caller in its process.
    EXPECT_EQ(SetupProcess_GetInstallDir(), "C:\\First\\RIMO");
}

TEST(ProductRegistry, VersionIsADwordOrNothing)
{
    ProductKeys product(kMakerPath, TestProduct("Version"));
    // 0 stands for a missing version.
    EXPECT_EQ(BcSetupReg_ReadVersion(product.Product.c_str()), 0u) << "missing";
    WriteDwordValue(HKEY_LOCAL_MACHINE, product.Key, KEY_WOW64_32KEY, "Version", 10201);
    EXPECT_EQ(BcSetupReg_ReadVersion(product.Product.c_str()), 10201u);
    WriteStringValue(HKEY_LOCAL_MACHINE, product.Key, KEY_WOW64_32KEY, "Version", "10201");
    // A string of digits is not converted: only a REG_DWORD counts.
    EXPECT_EQ(BcSetupReg_ReadVersion(product.Product.c_str()), 0u) << "a string";
}

TEST(ProductRegistry, UninstallEntryIsDeletedInBothViews)
{
    ProductKeys entry(kUninstallPath, TestProduct("Entry"));
    for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY })
        WriteStringValue(HKEY_LOCAL_MACHINE, entry.Key, view, "UninstallString", "x");
    // 0 after removing the entry from both views, and 0 again when nothing is left to remove.
    EXPECT_EQ(BcSetupReg_DeleteUninstallKey(entry.Product.c_str()), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, entry.Key, KEY_WOW64_32KEY));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, entry.Key, KEY_WOW64_64KEY));
    EXPECT_EQ(BcSetupReg_DeleteUninstallKey(entry.Product.c_str()), 0u) << "already gone";
}

TEST(ProductRegistry, RunValuesGoFromMachineViewsAndUser)
{
    std::string name = TestProduct("Run");
    WriteStringValue(HKEY_LOCAL_MACHINE, kRunPath, KEY_WOW64_32KEY, name.c_str(), "x");
    WriteStringValue(HKEY_LOCAL_MACHINE, kRunPath, KEY_WOW64_64KEY, name.c_str(), "x");
    WriteStringValue(HKEY_CURRENT_USER, kRunPath, 0, name.c_str(), "x");

    // With the cancel flag set, the call must report ERROR_CANCELLED and leave the user value in
    // place; the flag is cleared before the check so the next call can run.
    SetupProcess_Cancelled = 1;
    EXPECT_EQ(SetupProcess_DeleteRunValue(name.c_str()), static_cast<DWORD>(ERROR_CANCELLED));
    SetupProcess_Cancelled = 0;
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kRunPath, name.c_str(), 0));

    EXPECT_EQ(SetupProcess_DeleteRunValue(name.c_str()), 0u);
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kRunPath, name.c_str(), KEY_WOW64_32KEY));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kRunPath, name.c_str(), KEY_WOW64_64KEY));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kRunPath, name.c_str(), 0));
    // Deleting values that are already absent must still return 0.
    EXPECT_EQ(BcSetupReg_DeleteRunValue(name.c_str()), 0u) << "already gone";
}

TEST(ProductRegistry, RunOnceValueIsWrittenInTheDefaultView)
{
    std::string name = TestProduct("RunOnce");
    // The value is expected in the 32-bit view and, where two views exist, not in the 64-bit one.
    ASSERT_TRUE(BcSetupReg_SetRunOnceValue(name.c_str(), "cmd /c \"x.bat\""));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kRunOncePath, name.c_str(), KEY_WOW64_32KEY));
    if (HasTwoRegistryViews()) {
        EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kRunOncePath, name.c_str(), KEY_WOW64_64KEY));
    }
    // No ProductKeys here: the value sits in the shared RunOnce key, so only the value is deleted,
    // never the key.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOncePath, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &key), 0);
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

// The maker key is shared by the maker's products: it goes only with the last one.
TEST(ProductRegistry, MakerKeyGoesOnlyWhenEmpty)
{
    // The test ends by deleting the maker key itself, so it refuses to run where one already
    // exists.
    ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMakerPath, KEY_WOW64_32KEY))
        << "the prefix holds a maker key this test would take away";
    ProductKeys product(kMakerPath, TestProduct("Product"));
    ProductKeys other(kMakerPath, TestProduct("Other"));
    // The Sub key makes the product key a tree, so the delete must remove more than an empty key.
    for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY })
        WriteDwordValue(HKEY_LOCAL_MACHINE, product.Key + "\\Sub", view, "Version", 1);
    WriteDwordValue(HKEY_LOCAL_MACHINE, other.Key, KEY_WOW64_32KEY, "Version", 1);

    // The product key must be gone in both views, yet ERROR_ACCESS_DENIED reports that the maker
    // key stayed because other's key remains under it.
    EXPECT_EQ(BcSetupReg_DeleteProductKey(product.Product.c_str()), static_cast<DWORD>(ERROR_ACCESS_DENIED))
        << "another product's key keeps the maker key";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, product.Key, KEY_WOW64_32KEY));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, product.Key, KEY_WOW64_64KEY));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, other.Key, KEY_WOW64_32KEY));

    // With the last product gone, the maker key must be removed in the 32-bit view and 0 returned.
    EXPECT_EQ(BcSetupReg_DeleteProductKey(other.Product.c_str()), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMakerPath, KEY_WOW64_32KEY));
    // The maker key left in the 64-bit view by the writes above is removed here; the test makes no
    // claim about it.
    RemoveKeyTree(HKEY_LOCAL_MACHINE, kMakerPath, KEY_WOW64_64KEY);
}

} // namespace
