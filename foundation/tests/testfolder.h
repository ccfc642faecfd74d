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
bool WriteTestFile(const std::string& path, const std::string& content);
std::string ReadTestFile(const std::string& path);
bool IsFolder(const std::string& path);
