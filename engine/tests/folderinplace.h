#pragma once

#include <windows.h>

#include <string>

// A folder in place of a settings file for one scope, so no write can store
// it; the file comes back afterwards.
class FolderInPlaceOf {
public:
    explicit FolderInPlaceOf(const std::string& file)
        : File(file)
        , Aside(file + ".aside")
    {
        DeleteFileA(Aside.c_str());
        Moved = MoveFileA(File.c_str(), Aside.c_str()) != 0;
        Made = CreateDirectoryA(File.c_str(), nullptr) != 0;
    }
    ~FolderInPlaceOf()
    {
        RemoveDirectoryA(File.c_str());
        if (Moved)
            MoveFileA(Aside.c_str(), File.c_str());
    }
    FolderInPlaceOf(const FolderInPlaceOf&) = delete;
    FolderInPlaceOf& operator=(const FolderInPlaceOf&) = delete;
    bool Made = false;

private:
    std::string File, Aside;
    bool Moved = false;
};
