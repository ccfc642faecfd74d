#pragma once

#include <string>

// Symbolic links for tests, made from inside the test program. Wine 8 makes
// none itself (CreateSymbolicLinkW returns TRUE and leaves nothing, measured),
// so under Wine the link is a Unix one, made by a direct system call on the
// Unix names of the paths; Wine shows such a link at its own path as a
// reparse point for a folder and as a plain file for a file, and follows it
// on every open. Elsewhere CreateSymbolicLinkW makes it.
// Each returns 0 or an error (a negative errno under Wine).
long TestLink_Make(const std::string& target, const std::string& link);
// The same for names the ANSI code page may not hold.
long TestLink_Make(const std::wstring& target, const std::wstring& link);
// Removes the link itself, never what it points to (Wine's DeleteFileW and
// RemoveDirectoryW act on the target of a Unix link).
long TestLink_Remove(const std::string& link);
long TestLink_Remove(const std::wstring& link);

// Renames a file or folder as a Linux process would: under Wine no share
// mode of a Wine handle holds it back, so a test can move a folder that a
// program holds open and leave a link at its name. Elsewhere MoveFileExW.
long TestLink_Rename(const std::string& from, const std::string& to);
long TestLink_Rename(const std::wstring& from, const std::wstring& to);

// A link that is removed with the object.
class TestLink {
public:
    TestLink(const std::string& target, const std::string& link);
    ~TestLink();
    TestLink(const TestLink&) = delete;
    TestLink& operator=(const TestLink&) = delete;

    bool Made() const { return Error == 0; }
    long Error;

private:
    std::string Link;
};

// A folder moved elsewhere and linked at its old path, as an administrator
// moves a system folder (ProgramData) to another place; moved back at the end.
class RelocatedFolder {
public:
    RelocatedFolder(const std::string& folder, const std::string& movedTo);
    RelocatedFolder(const std::wstring& folder, const std::wstring& movedTo);
    ~RelocatedFolder();
    RelocatedFolder(const RelocatedFolder&) = delete;
    RelocatedFolder& operator=(const RelocatedFolder&) = delete;

    bool Made() const { return Error == 0; }
    long Error = 0;

private:
    std::wstring Folder;
    std::wstring MovedTo;
    bool Moved = false;
};
