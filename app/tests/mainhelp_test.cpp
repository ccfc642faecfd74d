/*
 * Tests the help guide helpers: turning a path into a file URL, finding the guide beside the test
 * program, copying it to a shared folder and opening it through the shell. The shell tests
 * register a recorder program as the PDF handler in the machine's classes. The recorder writes its
 * command line to a file named by an environment variable. The test reads that file back and
 * compares it with the expected path in UTF-8.
 */
#include "mainhelputil.h"

#include "appsetupiniutil.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "uitestutil.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Ansi(const std::wstring& wide)
{
    // Length -1 makes the count include the terminator, which the final resize drops.
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], bytes, nullptr, nullptr);
    text.resize(static_cast<size_t>(bytes - 1));
    return text;
}

std::string ReadAll(const std::string& path)
{
    // Binary, so line ends are not translated. A file that cannot be opened reads as empty, which
    // OpenedFile relies on while it polls.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

std::string TempFolder(const std::wstring& name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name;
    // An existing folder is reused, since CreateDirectoryW only fails in that case. The path is
    // returned in the ANSI code page.
    CreateDirectoryW(folder.c_str(), nullptr);
    return Ansi(folder);
}

} // namespace

TEST(MainHelpUrl, EscapesEveryByteThatIsNotPlainPathText)
{
    struct Case {
        std::string path;
        std::string url;
    } cases[] = {
        { "C:\\Program Files\\RIMO\\guide.pdf", "file:///C:/Program%20Files/RIMO/guide.pdf" },
        { "C:\\a%20b\\c#d.pdf", "file:///C:/a%2520b/c%23d.pdf" },
        { "C:\\x?y&z+(1);[2].pdf", "file:///C:/x%3Fy%26z%2B%281%29%3B%5B2%5D.pdf" },
        { "C:\\a:b", "file:///C:/a%3Ab" }, // only the drive's colon stays
        { "\\\\server\\share\\g.pdf", "file://///server/share/g.pdf" },
        // The shell reads escapes as ANSI bytes: non-ASCII text stays as it is.
        { Ansi(L"C:\\D\u00e9j\u00e0 vu\\g.pdf"), Ansi(L"file:///C:/D\u00e9j\u00e0%20vu/g.pdf") },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainHelp_PathToFileUrl(c.path), c.url) << c.path;
}

TEST(MainHelpUrl, LongPathsWithManyBlanksAreNotCut)
{
    std::string path = "C:";
    std::string expected = "file:///C:";
    for (int i = 0; i < 120; ++i) {
        path += "\\a b";
        expected += "/a%20b";
    }
    // 120 segments of 6 characters plus the prefix make 730 characters, more than twice 260.
    ASSERT_GT(expected.size(), 260u * 2);
    EXPECT_EQ(MainHelp_PathToFileUrl(path), expected);
}

TEST(MainHelpGuide, LiesBesideTheProgramAndIsAPdf)
{
    // French and English give the same path, so the language picks no other guide.
    std::string path = MainHelp_GuidePathInProgramDir("fr");
    EXPECT_EQ(path, MainHelp_GuidePathInProgramDir("en"));
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder(module);
    folder.resize(folder.find_last_of('\\') + 1);
    EXPECT_EQ(path, folder + "ZEP_IREL_TERMINAL_QSG.pdf");
    EXPECT_EQ(ReadAll(path).substr(0, 5), "%PDF-");
}

TEST(MainHelpGuide, CopyReplacesAnOlderOneAndAFailedCopyOpensTheSource)
{
    std::string folder = TempFolder(L"rimo guide copy");
    std::string source = folder + "\\source.pdf";
    std::string copy = folder + "\\copy.pdf";
    WriteAll(source, "%PDF-new");
    WriteAll(copy, "%PDF-old");
    // A read-only older copy must still be replaced by the newer source.
    SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(MainHelp_PrepareGuideCopy(source, copy), copy);
    EXPECT_EQ(ReadAll(copy), "%PDF-new");

    // A folder in the copy's place makes the copy fail: the source opens, not
    // whatever lies at the destination.
    std::string blocked = folder + "\\blocked.pdf";
    CreateDirectoryA(blocked.c_str(), nullptr);
    EXPECT_EQ(MainHelp_PrepareGuideCopy(source, blocked), source);
    EXPECT_EQ(MainHelp_PrepareGuideCopy(source, std::string()), source);

    // With a missing or empty source nothing can open, and the result is empty.
    EXPECT_EQ(MainHelp_PrepareGuideCopy(folder + "\\missing.pdf", copy), "");
    EXPECT_EQ(MainHelp_PrepareGuideCopy(std::string(), copy), "");
}

namespace {

// Makes the recorder the handler of PDF files for the test's lifetime. Wine
// reads file types from the machine's classes only (measured: a user-level
// .pdf entry is not seen), so the entries go there.
class PdfHandler {
public:
    // The recorder lies in the test program's folder. The record is deleted first so that only a
    // new run fills it, and the environment variable passes its path to the recorder the shell
    // starts.
    PdfHandler()
    {
        char module[MAX_PATH];
        GetModuleFileNameA(nullptr, module, MAX_PATH);
        std::string folder(module);
        folder.resize(folder.find_last_of('\\') + 1);
        record_ = TempFolder(L"rimo open record") + "\\record.txt";
        DeleteFileA(record_.c_str());
        SetEnvironmentVariableA("RIMO_OPEN_RECORD", record_.c_str());
        saved_ = QueryDefault(".pdf");
        SetDefault(".pdf", "RimoTestPdf");
        SetDefault("RimoTestPdf\\shell\\open\\command", "\"" + folder + "app_open_recorder.exe\" \"%1\"");
    }
    ~PdfHandler()
    {
        // Puts back the .pdf association read in the constructor and removes the test's file type.
        SetDefault(".pdf", saved_);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "RimoTestPdf");
    }
    // The file the handler was started with, once it has run.
    std::string OpenedFile() const
    {
        std::string line;
        // Polls for up to 10 seconds until the record has text. The file is the last quoted
        // argument: the text after the last quote-blank-quote, up to the next quote. A line
        // without that separator is returned whole.
        PumpUntil(
            [&] {
                line = ReadAll(record_);
                return !line.empty();
            },
            10000);
        size_t last = line.rfind("\" \"");
        if (last == std::string::npos)
            return line;
        line = line.substr(last + 3);
        return line.substr(0, line.find('"'));
    }

private:
    static std::string QueryDefault(const char* key)
    {
        char value[256] = {};
        LONG size = sizeof value;
        // The key's default value, or empty if it cannot be read.
        return RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) == ERROR_SUCCESS ? value : "";
    }
    static void SetDefault(const char* key, const std::string& value)
    {
        RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
    }
    std::string record_;
    std::string saved_;
};

std::string Utf8(const std::string& ansi)
{
    // Each ANSI byte gives at most one wide character, so the buffer is big enough before it is
    // cut to the converted length. The UTF-8 result is what the record is compared against.
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(
        CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], static_cast<int>(wide.size()))));
    int bytes = WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

} // namespace

TEST(MainHelpShell, TheViewerGetsTheFileOfAFolderWithBlanksHashAndAccent)
{
    PdfHandler handler;
    // The name holds blanks, accents, a hash and a percent sign, each of which the file URL must
    // escape or keep as it is.
    std::string folder = TempFolder(L"guide d\u00e9j\u00e0 #1 100%");
    std::string guide = folder + "\\g.pdf";
    ASSERT_TRUE(CopyFileA(MainHelp_GuidePathInProgramDir("en").c_str(), guide.c_str(), FALSE));

    ASSERT_TRUE(MainHelp_ShellOpenFile(guide)) << MainHelp_PathToFileUrl(guide);
    EXPECT_EQ(handler.OpenedFile(), Utf8(guide));
}

TEST(MainHelpShell, ManualOpensTheSettingsCopyOrElseTheProgramFoldersGuide)
{
    std::string source = MainHelp_GuidePathInProgramDir("en");
    std::string folder = AppSetupIni_GetProductFolder("RIMO");
    ASSERT_FALSE(folder.empty());
    std::string copy = folder + "\\ZEP_IREL_TERMINAL_QSG.pdf";
    // Removes any folder left in the copy's place, as the second half of this test creates one.
    // The stale file written there must be replaced by the program folder's guide before it opens.
    RemoveDirectoryA(copy.c_str());
    WriteAll(copy, "stale");
    {
        PdfHandler handler;
        MainHelp_OpenGuide();
        EXPECT_EQ(handler.OpenedFile(), Utf8(copy));
        EXPECT_EQ(ReadAll(copy), ReadAll(source));
    }
    // Something in the copy's place that cannot be replaced: the program
    // folder's guide opens, never what lies in the shared folder.
    DeleteFileA(copy.c_str());
    ASSERT_TRUE(CreateDirectoryA(copy.c_str(), nullptr));
    {
        PdfHandler handler;
        MainHelp_OpenGuide();
        EXPECT_EQ(handler.OpenedFile(), Utf8(source));
    }
    // Removes the blocking folder so that the shared folder's guide place is free again.
    RemoveDirectoryA(copy.c_str());
}
