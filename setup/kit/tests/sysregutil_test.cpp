/*
 * Tests the registry helpers in both WOW64 views. RegistryInView is parameterised on
 * KEY_WOW64_32KEY and KEY_WOW64_64KEY and gives each test a ScratchKey in that view; the other
 * suites use a scratch key fixed to the 32-bit view. The checks cover the setters that write only
 * on change, the typed queries and their error codes, deleting trees and values in one view or
 * both, and the default view used by the path-based read and write helpers. Where there is only
 * one view, HasTwoRegistryViews is false and the checks that need a separate second view are
 * skipped.
 */
#include "setuptestkit.h"
#include "strutil.h"
#include "sysregutil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every registry function that takes an open key, in each of the two views.
class RegistryInView : public testing::TestWithParam<REGSAM> {
protected:
    // Built by a member initialiser, so the key is open in the instance's view before the test
    // body runs.
    ScratchKey Scratch { GetParam() };
};

std::string ViewName(const testing::TestParamInfo<REGSAM>& info)
{
    // Names the instances so the view shows in the output, e.g.
    // BothViews/RegistryInView.QueriesGiveTheirResults/View32.
    return info.param == KEY_WOW64_32KEY ? "View32" : "View64";
}

INSTANTIATE_TEST_SUITE_P(
    BothViews, RegistryInView, testing::Values(KEY_WOW64_32KEY, KEY_WOW64_64KEY), ViewName);

TEST_P(RegistryInView, SetIfChangedWritesOnlyWhatDiffers)
{
    ASSERT_TRUE(Scratch.Get());
    const unsigned char bytes[] = { 1, 2, 3, 4 };
    // Seeds one value for each kind of comparison: a string, a binary blob, a DWORD, a string
    // holding the same digit, and an empty binary value.
    ASSERT_EQ(SysUtil_RegSetString(Scratch.Get(), "text", "alpha"), 0u);
    ASSERT_EQ(SysUtil_RegSetValueIfChanged(Scratch.Get(), "bytes", REG_BINARY, bytes, sizeof(bytes)), 0u);
    ASSERT_EQ(SysUtil_RegSetDword(Scratch.Get(), "number", 7), 0u);
    ASSERT_EQ(SysUtil_RegSetString(Scratch.Get(), "dwordAsText", "7"), 0u);
    ASSERT_EQ(SysUtil_RegSetValueIfChanged(Scratch.Get(), "empty", REG_BINARY, nullptr, 0), 0u);

    // A key that may only be read: any write attempt fails with 5, so a 0
    // proves that nothing was written.
    ScopedRegKey readOnly(Scratch.OpenAgain(KEY_QUERY_VALUE));
    ASSERT_TRUE(readOnly.Get());
    const unsigned char changedByte[] = { 1, 2, 3, 5 };
    const unsigned char longer[] = { 1, 2, 3, 4, 0 };
    struct Case {
        const char* what;
        DWORD result;
    };
    // Each call runs while the array is built, in the listed order, so all results are fixed
    // before any check.
    const Case cases[] = {
        { "same string", SysUtil_RegSetString(readOnly.Get(), "text", "alpha") },
        { "other string", SysUtil_RegSetString(readOnly.Get(), "text", "alphb") },
        { "same bytes, other type",
            SysUtil_RegSetValueIfChanged(readOnly.Get(), "text", REG_EXPAND_SZ, "alpha", 6) },
        { "same bytes",
            SysUtil_RegSetValueIfChanged(readOnly.Get(), "bytes", REG_BINARY, bytes, sizeof(bytes)) },
        { "one byte changed",
            SysUtil_RegSetValueIfChanged(
                readOnly.Get(), "bytes", REG_BINARY, changedByte, sizeof(changedByte)) },
        { "longer",
            SysUtil_RegSetValueIfChanged(readOnly.Get(), "bytes", REG_BINARY, longer, sizeof(longer)) },
        { "same dword", SysUtil_RegSetDword(readOnly.Get(), "number", 7) },
        { "other dword", SysUtil_RegSetDword(readOnly.Get(), "number", 8) },
        { "dword over a string", SysUtil_RegSetDword(readOnly.Get(), "dwordAsText", 7) },
        { "new value", SysUtil_RegSetString(readOnly.Get(), "missing", "x") },
        { "same empty value", SysUtil_RegSetValueIfChanged(readOnly.Get(), "empty", REG_BINARY, nullptr, 0) },
        { "empty over bytes", SysUtil_RegSetValueIfChanged(readOnly.Get(), "bytes", REG_BINARY, nullptr, 0) },
    };
    // One entry per case, in order: 0 where type, size and bytes already match, and 5 where a
    // write was tried. The REG_EXPAND_SZ case is 5 because the type differs even though the six
    // bytes "alpha" plus zero match, and "empty over bytes" is 5 because the size drops from 4 to
    // 0.
    const DWORD expected[] = { 0, 5, 5, 0, 5, 5, 0, 5, 5, 5, 0, 5 };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;

    // And the writable key takes the change.
    EXPECT_EQ(SysUtil_RegSetDword(Scratch.Get(), "number", 8), 0u);
    DWORD number = 0;
    EXPECT_EQ(SysUtil_RegQueryDword(Scratch.Get(), "number", &number), 0u);
    EXPECT_EQ(number, 8u);
}

TEST_P(RegistryInView, QueriesGiveTheirResults)
{
    ASSERT_TRUE(Scratch.Get());
    HKEY key = Scratch.Get();
    DWORD seven = 7;
    // Values are written directly with RegSetValueExA, so the queries are tested on data the
    // helpers did not write; "7" is stored with its terminator as 2 bytes.
    RegSetValueExA(key, "number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), sizeof(seven));
    RegSetValueExA(key, "text", 0, REG_SZ, reinterpret_cast<const BYTE*>("7"), 2);
    RegSetValueExA(key, "empty", 0, REG_BINARY, nullptr, 0);

    DWORD value = 99;
    EXPECT_EQ(SysUtil_RegQueryDword(key, "number", &value), 0u);
    EXPECT_EQ(value, 7u);
    // A REG_SZ value read as a DWORD gives ERROR_BAD_FORMAT; the text 7 is not converted.
    EXPECT_EQ(SysUtil_RegQueryDword(key, "text", &value), static_cast<DWORD>(ERROR_BAD_FORMAT));
    EXPECT_EQ(SysUtil_RegQueryDword(key, "missing", &value), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    DWORD type = 0, size = 0;
    void* data = nullptr;
    // When the type filter does not match, data stays null, so the caller has nothing to free.
    EXPECT_EQ(SysUtil_RegQueryValue(key, "text", REG_DWORD, &type, &data, &size),
        static_cast<DWORD>(ERROR_BAD_FORMAT));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(SysUtil_RegQueryValue(key, "missing", 0, &type, &data, &size),
        static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A null data pointer asks for type and size only; 4 is the size of a DWORD.
    EXPECT_EQ(SysUtil_RegQueryValue(key, "number", 0, &type, nullptr, &size), 0u) << "type and size only";
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(SysUtil_RegQueryValue(key, "empty", 0, &type, &data, &size), 0u);
    EXPECT_EQ(data, nullptr) << "an empty value has no data";
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(SysUtil_RegQueryValue(key, "text", REG_SZ, nullptr, &data, nullptr), 0u)
        << "every out argument optional";
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(data), "7");
    // The caller owns the returned buffer and releases it with SysUtil_FreeMem.
    SysUtil_FreeMem(data);
}

TEST_P(RegistryInView, StringStoredWithoutTerminatorComesBackTerminated)
{
    ASSERT_TRUE(Scratch.Get());
    // Two characters, no zero: a reader that trusts the size over-reads.
    RegSetValueExA(Scratch.Get(), "bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 2);
    void* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(SysUtil_RegQueryValue(Scratch.Get(), "bare", REG_SZ, nullptr, &data, &size), 0u);
    ASSERT_NE(data, nullptr);
    // A strlen of 2 shows the helper put a zero after the stored bytes.
    EXPECT_EQ(std::strlen(static_cast<const char*>(data)), 2u);
    EXPECT_STREQ(static_cast<const char*>(data), "ab");
    // Windows reports the stored 2 bytes; Wine's ANSI query adds the terminator and reports 3 (measured).
    EXPECT_TRUE(size == 2 || size == 3) << size;
    SysUtil_FreeMem(data);
    // ReadString goes through the default view: on 64-bit Windows it sees this key only in the 32-bit view.
    DWORD error = 99;
    std::string text = SysUtil_RegReadString(HKEY_LOCAL_MACHINE, Scratch.Path().c_str(), "bare", &error);
    // With a single view, both parameters reach the same key, so the default-view read finds it in
    // either case.
    if (GetParam() == KEY_WOW64_32KEY || !HasTwoRegistryViews()) {
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(text, "ab");
    } else {
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(text, "");
    }
}

TEST_P(RegistryInView, DeletesWholeTreesInItsViewOnly)
{
    ASSERT_TRUE(Scratch.Get());
    REGSAM view = GetParam();
    // The opposite view, used to plant copies that the delete must not touch.
    REGSAM otherView = view == KEY_WOW64_32KEY ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    std::string tree = Scratch.Path() + "\\tree";
    // A short name before a longer one, and nesting below both.
    for (const char* sub : { "a\\b\\c", "abcdefghijklmnop\\x", "z" }) {
        // Each sub-tree is written in both views, so a delete that crossed views would show up in
        // the other one.
        WriteStringValue(HKEY_LOCAL_MACHINE, tree + "\\" + sub, view, "v", "1");
        WriteStringValue(HKEY_LOCAL_MACHINE, tree + "\\" + sub, otherView, "v", "1");
    }
    WriteStringValue(HKEY_LOCAL_MACHINE, tree, view, "top", "1");

    EXPECT_EQ(SysUtil_RegDeleteKeyTreeInView(Scratch.Get(), "tree", view), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, tree, view));
    // Only with two views is there a separate copy left to survive.
    if (HasTwoRegistryViews()) {
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, tree + "\\a\\b\\c", otherView))
            << "the other view is left alone";
    }
    // Deleting a tree that is already gone returns 0, and so does the single-view
    // SysUtil_RegDeleteKeyTree on a name that never existed.
    EXPECT_EQ(SysUtil_RegDeleteKeyTreeInView(Scratch.Get(), "tree", view), 0u) << "already gone";
    EXPECT_EQ(SysUtil_RegDeleteKeyTree(Scratch.Get(), "never-there"), 0u);
}

TEST(RegistryBothViews, DeleteKeyTreeRemovesTheSubKeyFromBothViews)
{
    // The scratch key belongs to the 32-bit view; the Product key below it is written into both
    // views.
    ScratchKey scratch(KEY_WOW64_32KEY);
    for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY })
        WriteStringValue(HKEY_LOCAL_MACHINE, scratch.Path() + "\\Product\\Sub", view, "v", "1");
    EXPECT_EQ(SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, scratch.Path().c_str(), "Product"), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, scratch.Path() + "\\Product", KEY_WOW64_32KEY));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, scratch.Path() + "\\Product", KEY_WOW64_64KEY));
    EXPECT_EQ(SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, scratch.Path().c_str(), "Product"), 0u);
    // Unlike a missing sub-key, a missing parent path is reported as ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(
        SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, (scratch.Path() + "\\none").c_str(), "Product"),
        static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
        << "a missing parent path is the open's error";
}

TEST(RegistryBothViews, DeleteValueRemovesItFromBothViewsAndMissingCountsAsDone)
{
    ScratchKey scratch(KEY_WOW64_32KEY);
    for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY })
        WriteStringValue(HKEY_LOCAL_MACHINE, scratch.Path(), view, "entry", "x");
    EXPECT_EQ(SysUtil_RegDeleteValueBothViews(HKEY_LOCAL_MACHINE, scratch.Path().c_str(), "entry"), 0u);
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, scratch.Path(), "entry", KEY_WOW64_32KEY));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, scratch.Path(), "entry", KEY_WOW64_64KEY));
    EXPECT_EQ(SysUtil_RegDeleteValueBothViews(HKEY_LOCAL_MACHINE, scratch.Path().c_str(), "entry"), 0u);
    // For values, even a missing parent path returns 0, which differs from
    // SysUtil_RegDeleteKeyBothViews above.
    EXPECT_EQ(
        SysUtil_RegDeleteValueBothViews(HKEY_LOCAL_MACHINE, (scratch.Path() + "\\none").c_str(), "entry"),
        0u);
}

// The default view is the one the shipped 32-bit program gets: on 64-bit
// Windows the 32-bit view (below Wow6432Node), in both test flavours.
TEST(RegistryDefaultView, IsTheViewOfTheShippedProgram)
{
    ScratchKey scratch(KEY_WOW64_32KEY);
    std::string path = scratch.Path() + "\\written";
    ASSERT_EQ(SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, path.c_str(), "name", "value"), 0u);
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, path, "name", KEY_WOW64_32KEY));
    if (HasTwoRegistryViews()) {
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY));
        // path.substr(9) drops a leading "Software\" (8 letters and the backslash), e.g.
        // Software\X\written becomes X\written, which is then looked for below
        // Software\Wow6432Node in the 64-bit view; this relies on the scratch path starting with
        // Software\.
        EXPECT_TRUE(ValueExists(
            HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\" + path.substr(9), "name", KEY_WOW64_64KEY))
            << "stored below Wow6432Node";
    }
    DWORD error = 99;
    EXPECT_EQ(SysUtil_RegReadString(HKEY_LOCAL_MACHINE, path.c_str(), "name", &error), "value");
    EXPECT_EQ(error, 0u);

    // Written straight into the 32-bit view, where the default-view reader must find it.
    WriteDwordValue(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY, "number", 10201);
    EXPECT_EQ(SysUtil_RegReadDword(HKEY_LOCAL_MACHINE, path.c_str(), "number", &error), 10201u);
    // Reading the string value "value" as a DWORD returns 0 and sets the error.
    EXPECT_EQ(SysUtil_RegReadDword(HKEY_LOCAL_MACHINE, path.c_str(), "name", &error), 0u);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_FORMAT)) << "a string longer than four bytes";
    // Reading a DWORD as a string fails the same way, with an empty result.
    EXPECT_EQ(SysUtil_RegReadString(HKEY_LOCAL_MACHINE, path.c_str(), "number", &error), "");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_FORMAT));
    EXPECT_EQ(SysUtil_RegReadString(HKEY_LOCAL_MACHINE, (path + "\\none").c_str(), "name", &error), "");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    DWORD openError = 99;
    // Both missing levels, new and deeper, are created in one call in the default view.
    ScopedRegKey created(
        SysUtil_RegOpenOrCreateKey(HKEY_LOCAL_MACHINE, (path + "\\new\\deeper").c_str(), &openError));
    EXPECT_TRUE(created.Get());
    EXPECT_EQ(openError, 0u);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, path + "\\new\\deeper", KEY_WOW64_32KEY));
    // SysUtil_RegOpenKeyRead accepts a null error pointer.
    ScopedRegKey written(SysUtil_RegOpenKeyRead(HKEY_LOCAL_MACHINE, path.c_str(), nullptr));
    EXPECT_TRUE(SysUtil_RegValueExists(written.Get(), "name"));
    EXPECT_FALSE(SysUtil_RegValueExists(written.Get(), "other"));
}

} // namespace
