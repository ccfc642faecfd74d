/*
 * Tests shortcut creation by reading each link back through the shell's IShellLinkA and
 * IPersistFile interfaces. The fixture gives every test a fresh folder holding "App Folder", where
 * the target file goes. Each test calls BcShortcut_Create or SysUtil_CreateShellLink, then checks
 * the return code, the file on disk or the fields read back. The last test runs on a worker thread
 * already in the multithreaded apartment.
 */
#include "bcshortcututil.h"
#include "setuptestkit.h"
#include "sysshelllinkutil.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <thread>

namespace {

// The defaults (E_FAIL, -1) mark a link that was never loaded.
struct LinkContent {
    HRESULT Loaded = E_FAIL;
    std::string Target, Arguments, WorkingFolder, IconFile;
    int IconIndex = -1;
};

LinkContent ReadLink(const std::string& path)
{
    LinkContent content;
    // ReadLink brings its own COM initialisation and balances it with the CoUninitialize below.
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
            reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        std::wstring wide(path.begin(), path.end());
        // The getters run even when Load fails, so tests assert Loaded before comparing any field.
        content.Loaded = file ? file->Load(wide.c_str(), STGM_READ) : E_NOINTERFACE;
        // One buffer serves all four reads, each copied into a string before the next call
        // overwrites it.
        char text[MAX_PATH] = {};
        link->GetPath(text, MAX_PATH, nullptr, 0);
        content.Target = text;
        link->GetArguments(text, MAX_PATH);
        content.Arguments = text;
        link->GetWorkingDirectory(text, MAX_PATH);
        content.WorkingFolder = text;
        link->GetIconLocation(text, MAX_PATH, &content.IconIndex);
        content.IconFile = text;
        if (file)
            file->Release();
        link->Release();
    }
    CoUninitialize();
    return content;
}

class Shortcut : public testing::Test {
protected:
    TestFolder Folder;
    // The first test expects this file's parent as the working folder and the file itself, index
    // 0, as the icon.
    std::string Target = Folder.Path("App Folder\\RIMO.exe");
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA(Folder.Path("App Folder").c_str(), nullptr)); }
};

TEST_F(Shortcut, ReadsBackWithTargetArgumentsWorkingFolderAndIcon)
{
    ASSERT_TRUE(WriteTestFile(Target, "MZ"));
    std::string links = Folder.Path("links\\deeper");
    // "links\\deeper" does not exist yet, so success shows both levels are made.
    ASSERT_EQ(BcShortcut_Create(Target.c_str(), "RIMO", links.c_str(), "/boot"), 0u);
    LinkContent link = ReadLink(links + "\\RIMO.LNK");
    ASSERT_EQ(link.Loaded, S_OK);
    EXPECT_EQ(link.Target, Target);
    EXPECT_EQ(link.Arguments, "/boot");
    EXPECT_EQ(link.WorkingFolder, Folder.Path("App Folder"));
    EXPECT_EQ(link.IconFile, Target);
    EXPECT_EQ(link.IconIndex, 0);

    // The same name with null arguments must replace the link, leaving its arguments empty.
    ASSERT_EQ(BcShortcut_Create(Target.c_str(), "RIMO", links.c_str(), nullptr), 0u) << "overwrites";
    EXPECT_EQ(ReadLink(links + "\\RIMO.LNK").Arguments, "");
}

TEST_F(Shortcut, RefusesWhatItCannotSave)
{
    ASSERT_TRUE(WriteTestFile(Folder.Path("taken"), "x"));
    EXPECT_EQ(BcShortcut_Create(Target.c_str(), "RIMO", Folder.Path("taken").c_str(), nullptr),
        static_cast<DWORD>(ERROR_FILE_EXISTS))
        << "a file has the folder's name";
    // A link path of more than MAX_PATH characters would not fit the shell's buffer.
    std::string longName(MAX_PATH, 'n');
    EXPECT_EQ(BcShortcut_Create(Target.c_str(), longName.c_str(), Folder.Path().c_str(), nullptr),
        static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    // Exactly MAX_PATH characters with the terminator still fit.
    std::string fits(MAX_PATH - 1 - Folder.Path().size() - 5, 'f');
    // The name's length makes folder + "\\" + name + ".LNK" exactly MAX_PATH - 1: with MAX_PATH
    // 260 and a 40-character folder, 40 + 1 + 214 + 4 = 259.
    EXPECT_EQ(BcShortcut_Create(Target.c_str(), fits.c_str(), Folder.Path().c_str(), nullptr), 0u);
    EXPECT_TRUE(FileExists(Folder.Path(fits + ".LNK")));
    EXPECT_EQ(BcShortcut_Create(Target.c_str(), "x", "", nullptr), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A thread already in the multithreaded apartment: the link's own
// initialisation fails there, and must not end the thread's apartment.
TEST_F(Shortcut, LeavesTheCallersApartmentAlone)
{
    HRESULT created = E_FAIL, again = E_FAIL;
    std::string path = Folder.Path("mta.LNK");
    std::wstring link(path.begin(), path.end());
    std::string target = Target;
    std::thread worker([&] {
        // On failure, created stays E_FAIL and the expectation below fails.
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
            return;
        created = SysUtil_CreateShellLink(link.c_str(), target.c_str(), "C:\\", nullptr);
        // S_FALSE: still initialised. S_OK would mean the apartment had been torn down.
        again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Two calls balance the two successful CoInitializeEx calls, S_OK and S_FALSE alike.
        CoUninitialize();
        CoUninitialize();
    });
    // The lambda writes created and again by reference, so they are read only after the join.
    worker.join();
    EXPECT_EQ(created, S_OK);
    EXPECT_EQ(again, S_FALSE);
    EXPECT_TRUE(FileExists(Folder.Path("mta.LNK")));
}

} // namespace
