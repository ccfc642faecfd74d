#pragma once

#include <windows.h>

#include <string>

// A fresh folder under the temporary folder, removed with its content.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder's path joined with a relative name (backslashes).
    std::string Path(const std::string& name = "") const;

private:
    std::string Root;
};

// Removes the folder with everything below it; links are removed, not followed.
void RemoveTestTree(const std::string& path);

// A folder of the prefix that a test may make (the product's settings
// folder): removed with its content at the end unless it was there at the start.
class FolderRemovedUnlessFound {
public:
    explicit FolderRemovedUnlessFound(const std::string& path);
    ~FolderRemovedUnlessFound();
    FolderRemovedUnlessFound(const FolderRemovedUnlessFound&) = delete;
    FolderRemovedUnlessFound& operator=(const FolderRemovedUnlessFound&) = delete;

private:
    std::string Path;
    bool Found;
};
bool WriteTestFile(const std::string& path, const std::string& content);
std::string ReadTestFile(const std::string& path);
// The bytes of a file saved as UTF-16 by a text editor: the mark, then the units.
std::string Utf16TestBytes(const std::wstring& text, bool bigEndian = false);
bool IsFolder(const std::string& path);
