// An upgrade keeps the earlier uninstall entry until its own is written whole.
#include "installprocessutil.h"
#include "msglangcreateutil.h"
#include "scopedwin.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "sysregutil.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <map>
#include <string>

namespace {

constexpr char kUninstallParent[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The key takes no value.
const char kNoValues[] = "D:(D;;0x2;;;WD)(A;CI;KA;;;WD)";

using Values = std::map<std::string, std::string>;

// Every value of the entry in the 32-bit view, the shipped installer's, as type and bytes.
Values EntryValues()
{
    Values values;
    ScopedRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WOW64_32KEY, key.Receive()))
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[2048];
        DWORD nameSize = sizeof(name);
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueA(key.Get(), i, name, &nameSize, nullptr, &type, data, &dataSize))
            return values;
        values[name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataSize);
    }
}

// A key's access list replaced for the scope and then put back as it was.
class ScopedKeySecurity {
public:
    ScopedKeySecurity(const char* path, const char* sddl)
    {
        if (RegOpenKeyExA(
                HKEY_LOCAL_MACHINE, path, 0, READ_CONTROL | WRITE_DAC | KEY_WOW64_32KEY, Key.Receive()))
            return;
        DWORD size = 0;
        RegGetKeySecurity(Key.Get(), DACL_SECURITY_INFORMATION, nullptr, &size);
        Old.resize(size);
        PSECURITY_DESCRIPTOR changed = nullptr;
        Saved = size && RegGetKeySecurity(Key.Get(), DACL_SECURITY_INFORMATION, Old.data(), &size) == 0;
        if (!Saved
            || !ConvertStringSecurityDescriptorToSecurityDescriptorA(
                sddl, SDDL_REVISION_1, &changed, nullptr))
            return;
        Set = RegSetKeySecurity(Key.Get(), DACL_SECURITY_INFORMATION, changed) == 0;
        LocalFree(changed);
    }
    ~ScopedKeySecurity()
    {
        if (Set)
            RegSetKeySecurity(Key.Get(), DACL_SECURITY_INFORMATION, Old.data());
    }
    ScopedKeySecurity(const ScopedKeySecurity&) = delete;
    ScopedKeySecurity& operator=(const ScopedKeySecurity&) = delete;
    bool Set = false;

private:
    ScopedRegKey Key;
    std::vector<BYTE> Old;
    bool Saved = false;
};

// Whether the platform holds the installer to a key's own access list.
bool RefusesValuesOfAKeyThatDeniesThem()
{
    const std::string probe = std::string(kUninstallKey) + "AclProbe";
    WriteStringValue(HKEY_LOCAL_MACHINE, probe, KEY_WOW64_32KEY, "x", "y");
    bool refused = false;
    {
        ScopedKeySecurity locked(probe.c_str(), kNoValues);
        ScopedRegKey key;
        refused = locked.Set
            && RegOpenKeyExA(
                   HKEY_LOCAL_MACHINE, probe.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, key.Receive())
                == ERROR_ACCESS_DENIED;
    }
    RemoveKeyTree(HKEY_LOCAL_MACHINE, probe, KEY_WOW64_32KEY);
    return refused;
}

// Signalled once a key right below the watched one is made or deleted.
class SubkeyWatch {
public:
    SubkeyWatch(const char* path)
        : Changed(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        Watching = Changed.IsValid()
            && RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_NOTIFY | KEY_WOW64_32KEY, Key.Receive()) == 0
            && RegNotifyChangeKeyValue(Key.Get(), FALSE, REG_NOTIFY_CHANGE_NAME, Changed.Get(), TRUE) == 0;
    }
    bool Seen() const { return WaitForSingleObject(Changed.Get(), 0) == WAIT_OBJECT_0; }
    bool Watching = false;

private:
    ScopedHandle Changed;
    ScopedRegKey Key;
};

class EntryUpgrade : public testing::Test {
protected:
    static void SetUpTestSuite() { MsgLangCreate_LoadTables(); }
    void SetUp() override { RemoveProductTraces(); }
    void TearDown() override { RemoveProductTraces(); }
    SetupStepResult Run()
    {
        uint8_t restart = 0;
        return InstallProcess_Run(&restart, false, false);
    }
    // An earlier installation whose entry an older version wrote.
    Values InstallOlder()
    {
        EXPECT_EQ(Run(), 0u);
        WriteStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY, "DisplayVersion", "1.01.07");
        WriteStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY, "InstallLocation", "older");
        return EntryValues();
    }
};

// At no moment of the upgrade is the entry missing: the new one is written
// over the old, value by value, and only then is the rest of the old one
// cleared, the other registry view's entry included.
TEST_F(EntryUpgrade, TheOlderEntryIsWrittenOverNeverDeletedFirst)
{
    InstallOlder();
    WriteStringValue(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Older", KEY_WOW64_32KEY, "x", "y");
    if (HasTwoRegistryViews())
        WriteStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY, "UninstallString", "older");
    SubkeyWatch watch(kUninstallParent);
    ASSERT_TRUE(watch.Watching) << GetLastError();
    EXPECT_EQ(Run(), 0u);
    EXPECT_FALSE(watch.Seen()) << "the entry was deleted or made anew during the upgrade";
    Values upgraded = EntryValues();
    EXPECT_EQ(upgraded.count("InstallLocation"), 0u) << "what the older entry held besides goes";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Older", KEY_WOW64_32KEY));
    EXPECT_EQ(upgraded["DisplayVersion"], std::string("1:1.02.01", 10));
    for (const char* name : { "DisplayName", "UninstallString", "DisplayIcon", "Publisher", "VersionMajor",
             "VersionMinor", "EstimatedSize", "NoModify", "NoRepair" })
        EXPECT_EQ(upgraded.count(name), 1u) << name;
    if (HasTwoRegistryViews()) {
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY))
            << "the other view's entry";
    }
}

// An entry that takes no value fails the upgrade and stays as it was, as
// the files the failed run puts back are.
TEST_F(EntryUpgrade, AnEntryThatTakesNoValueFailsTheRunAndStaysAsItWas)
{
    if (!RefusesValuesOfAKeyThatDeniesThem())
        GTEST_SKIP() << "this platform does not refuse the values of a key that denies them";
    const Values older = InstallOlder();
    ASSERT_FALSE(older.empty());
    Values after;
    {
        ScopedKeySecurity locked(kUninstallKey, kNoValues);
        ASSERT_TRUE(locked.Set);
        EXPECT_EQ(Run(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        after = EntryValues();
    }
    EXPECT_EQ(after, older);
}

} // namespace
