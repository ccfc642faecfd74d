/*
 * Helpers for tests that work on files in the temp folder. TempIni builds a temp path and deletes
 * any file left there. Contents and PutContents read and write a file's bytes untranslated, and
 * Listing names a folder's entries. IniFolder gives each test a folder of its own: SetUp creates
 * it, TearDown empties and removes it, and Path names a file inside it.
 */
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string TempIni(const char* name)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + name;
    // Deleting first means a test starts with no file at that path. The result is ignored, because
    // a missing file is the usual case.
    DeleteFileA(path.c_str());
    return path;
}

inline std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void PutContents(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // An empty or missing folder gives INVALID_HANDLE_VALUE, and the list comes back empty.
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class IniFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One of its own per run: what an earlier run left cannot mislead.
        folder_ = TempIni(("rimo-inifile-folder-" + std::to_string(GetCurrentProcessId())).c_str());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const std::string& name : Listing(folder_)) {
            const std::string path = folder_ + "\\" + name;
            // An entry that DeleteFileA cannot remove is tried as a directory. Only empty
            // subfolders go this way; anything else stays, and then the folder removal that
            // follows fails.
            if (!DeleteFileA(path.c_str()))
                RemoveDirectoryA(path.c_str());
        }
        RemoveDirectoryA(folder_.c_str());
    }
    // Joins with a backslash, so name must be a bare file name inside the test's folder.
    std::string Path(const char* name) const { return folder_ + "\\" + name; }
    std::string folder_;
};
