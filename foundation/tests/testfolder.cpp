/*
 * Gives each test a private folder under the temporary folder, plus the small file helpers the
 * tests use. TestFolder makes a uniquely named folder when built and removes it with
 * RemoveTestTree when destroyed, while FolderRemovedUnlessFound removes its folder only if it was
 * absent at construction.
 */
#include "testfolder.h"

#include <fstream>
#include <sstream>

void RemoveTestTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            // Attributes are reset first so read-only entries can be deleted. A folder that is a
            // reparse point goes to DeleteFileA instead of being walked, so a link's target is
            // never emptied; failures are ignored and the walk goes on.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTestTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

FolderRemovedUnlessFound::FolderRemovedUnlessFound(const std::string& path)
    : Path(path)
    , Found(IsFolder(path))
{
}

FolderRemovedUnlessFound::~FolderRemovedUnlessFound()
{
    if (!Found)
        RemoveTestTree(Path);
}

TestFolder::TestFolder()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    static int serial = 0;
    // GetTempPathA ends its result with a backslash, so none is added. The process id and the
    // per-process counter keep folders from parallel runs and from several TestFolders apart, and
    // any leftover folder of the same name is removed first.
    Root = std::string(temp) + "rimo-test-" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(++serial);
    RemoveTestTree(Root);
    CreateDirectoryA(Root.c_str(), nullptr);
}

TestFolder::~TestFolder()
{
    RemoveTestTree(Root);
}

std::string TestFolder::Path(const std::string& name) const
{
    return name.empty() ? Root : Root + "\\" + name;
}

bool WriteTestFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return file.good();
}

std::string ReadTestFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Utf16TestBytes(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t unit : text) {
        // Each 16-bit unit is split into a high byte and a low byte and written in the chosen
        // order; for L"A", little-endian gives FF FE 41 00 and big-endian gives FE FF 00 41.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

bool IsFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so it must be ruled
    // out first or a missing path would count as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
