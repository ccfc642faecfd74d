// What Install.exe carries besides its code, read from the built program.
#include "setuptestkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class InstallResources : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // LOAD_LIBRARY_AS_DATAFILE with LOAD_LIBRARY_AS_IMAGE_RESOURCE maps the image only for
        // resource lookups, and none of its code runs. If the load fails, Program stays null, and
        // every test asserts against that first.
        Program = LoadLibraryExA((TestBinFolder() + "\\Install.exe").c_str(), nullptr,
            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    // Frees the module only if it loaded, then clears Program so that a later suite setup starts
    // again from null.
    static void TearDownTestSuite()
    {
        if (Program)
            FreeLibrary(Program);
        Program = nullptr;
    }
    // Returns a resource's raw bytes, or an empty string when the resource is missing or cannot be
    // locked, so callers test for absence with empty(). FindResourceA takes the name before the
    // type, the reverse of this method's parameters.
    static std::string Bytes(const char* type, const char* name)
    {
        HRSRC found = FindResourceA(Program, name, type);
        if (!found)
            return {};
        const void* data = LockResource(LoadResource(Program, found));
        // SizeofResource gives the exact length, so embedded zero bytes, as in UTF-16 text, stay
        // in the string.
        return data ? std::string(static_cast<const char*>(data), SizeofResource(Program, found))
                    : std::string();
    }

    static HMODULE Program;
};
HMODULE InstallResources::Program = nullptr;

TEST_F(InstallResources, PayloadIsTheBuiltFilesByteForByte)
{
    ASSERT_NE(Program, nullptr);
    struct Case {
        WORD id;
        const char* file;
    };
    // Ids 21400 to 21403 map one to one onto the files built beside the test program.
    const Case cases[] = {
        { 21400, "Uninstall.exe" },
        { 21401, "RIMO.exe" },
        { 21402, "IrelRimoCom.dll" },
        { 21403, "ZEP_IREL_TERMINAL_QSG.pdf" },
    };
    for (const Case& c : cases) {
        std::string built = FileBytes(TestBinFolder() + "\\" + c.file);
        ASSERT_FALSE(built.empty()) << c.file;
        // A missing resource yields an empty string, which can never equal the built file, already
        // asserted non-empty.
        EXPECT_TRUE(Bytes("BINRES", MAKEINTRESOURCEA(c.id)) == built) << c.id << " is not " << c.file;
    }
}

TEST_F(InstallResources, LicenceTextsAreUtf16WithByteOrderMarkAndCrLf)
{
    ASSERT_NE(Program, nullptr);
    // Ids 21100 to 21104 inclusive, five texts; the check on 21105 below closes the range.
    for (WORD id = 21100; id <= 21104; ++id) {
        std::string bytes = Bytes("BINRES", MAKEINTRESOURCEA(id));
        ASSERT_GE(bytes.size(), 4u) << id;
        // FF FE is the little-endian UTF-16 byte order mark.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << id;
        ASSERT_EQ(bytes.size() % 2, 0u) << id;
        // The +1 skips the mark's single wchar_t (two bytes on Windows), and the length drops it
        // too: for example, 10 bytes give 5 units and 4 characters.
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()) + 1, bytes.size() / 2 - 1);
        EXPECT_NE(text.find(L"RIMO"), std::wstring::npos) << id;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\n') {
                // The i > 0 guard keeps text[i - 1] in range, and a line feed at position 0 counts
                // as bare.
                EXPECT_TRUE(i > 0 && text[i - 1] == L'\r') << id << " has a bare line feed at " << i;
            }
        }
    }
    // Any licence text beyond the fifth would fill 21105 and fail here.
    EXPECT_TRUE(Bytes("BINRES", MAKEINTRESOURCEA(21105)).empty()) << "this build carries five licence texts";
}

TEST_F(InstallResources, ManifestIconAndVersion)
{
    ASSERT_NE(Program, nullptr);
    // Type 24 is RT_MANIFEST and name 1 an executable's manifest id. Each fragment must appear
    // verbatim, so a change in quoting or spacing fails the search.
    std::string manifest = Bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
    for (const char* part : { "level=\"requireAdministrator\" uiAccess=\"false\"", ">True/PM<",
             "Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" })
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    // 14 is RT_GROUP_ICON and, below, 16 is RT_VERSION; only their presence is checked, not their
    // content.
    EXPECT_FALSE(Bytes(MAKEINTRESOURCEA(14), "MAINICON").empty()) << "group icon";
    EXPECT_FALSE(Bytes(MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1)).empty()) << "version info";
    EXPECT_FALSE(Bytes("BINRES", MAKEINTRESOURCEA(21000)).empty()) << "English setup table";
}

} // namespace
