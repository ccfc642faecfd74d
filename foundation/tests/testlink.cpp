/*
 * Creates, removes and renames links and folders for tests, so the same calls work on Windows and
 * under Wine. If kernel32 exports wine_get_unix_file_name, paths are turned into host names and
 * direct Linux system calls do the work; otherwise the Windows file functions are used. Results
 * are 0, a Windows error code or a negative errno. TestLink and RelocatedFolder undo their changes
 * when destroyed.
 */
#include "testlink.h"

#include <windows.h>

#include <memory>

namespace {

typedef char*(CDECL* UnixNameFunction)(const wchar_t*);

std::wstring Wide(const std::string& text)
{
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    // The measured length includes the terminator, and the buffer always holds at least one unit.
    // The terminator is then dropped, so a failed conversion gives an empty string.
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(wide.size() - 1);
    return wide;
}

UnixNameFunction UnixNameOf()
{
    return reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::string UnixName(UnixNameFunction function, const std::wstring& path)
{
    char* name = function(path.c_str());
    if (!name)
        return std::string();
    std::string copy(name);
    // The name is copied before its buffer is released to the process heap; a null result gives an
    // empty string, which callers treat as failure.
    HeapFree(GetProcessHeap(), 0, name);
    return copy;
}

// The Linux system calls, from the program's own code: Wine lets them through.
long UnixCall2(long x64Number, long x86Number, const char* a, const char* b)
{
    long result = -38; // ENOSYS
#if defined(__x86_64__)
    (void)x86Number;
    // The number goes in rax and the arguments in rdi and rsi; the syscall instruction overwrites
    // rcx and r11, so those registers are listed as clobbered.
    __asm__ volatile("syscall" : "=a"(result) : "a"(x64Number), "D"(a), "S"(b) : "rcx", "r11", "memory");
#elif defined(__i386__)
    (void)x64Number;
    // ebx is saved, loaded and restored by hand around int 0x80 rather than being named as an
    // input.
    __asm__ volatile("push %%ebx\n\tmov %2, %%ebx\n\tint $0x80\n\tpop %%ebx"
                     : "=a"(result)
                     : "a"(x86Number), "r"(a), "c"(b)
                     : "memory");
#endif
    return result;
}

} // namespace

long TestLink_Make(const std::string& target, const std::string& link)
{
    return TestLink_Make(Wide(target), Wide(link));
}

long TestLink_Make(const std::wstring& target, const std::wstring& link)
{
    UnixNameFunction unixName = UnixNameOf();
    if (!unixName) {
        DWORD attributes = GetFileAttributesW(target.c_str());
        // The directory flag is added only when the target exists as a folder, so a missing target
        // gets a file link.
        DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
            | ((attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                    ? SYMBOLIC_LINK_FLAG_DIRECTORY
                    : 0);
        return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) ? 0
                                                                        : static_cast<long>(GetLastError());
    }
    std::string from = UnixName(unixName, target);
    std::string at = UnixName(unixName, link);
    if (from.empty() || at.empty())
        return -2; // ENOENT
    return UnixCall2(88, 83, from.c_str(), at.c_str());
}

long TestLink_Remove(const std::string& link)
{
    return TestLink_Remove(Wide(link));
}

long TestLink_Remove(const std::wstring& link)
{
    UnixNameFunction unixName = UnixNameOf();
    if (!unixName) {
        // A folder link is removed as a directory first; only if that fails is it tried as a file,
        // and the error from that last attempt is returned.
        if (RemoveDirectoryW(link.c_str()) || DeleteFileW(link.c_str()))
            return 0;
        return static_cast<long>(GetLastError());
    }
    std::string at = UnixName(unixName, link);
    if (at.empty())
        return -2;
    return UnixCall2(87, 10, at.c_str(), nullptr);
}

long TestLink_Rename(const std::string& from, const std::string& to)
{
    return TestLink_Rename(Wide(from), Wide(to));
}

long TestLink_Rename(const std::wstring& from, const std::wstring& to)
{
    UnixNameFunction unixName = UnixNameOf();
    if (!unixName)
        return MoveFileExW(from.c_str(), to.c_str(), 0) ? 0 : static_cast<long>(GetLastError());
    std::string source = UnixName(unixName, from);
    std::string target = UnixName(unixName, to);
    if (source.empty() || target.empty())
        return -2;
    return UnixCall2(82, 38, source.c_str(), target.c_str());
}

TestLink::TestLink(const std::string& target, const std::string& link)
    : Error(TestLink_Make(target, link))
    , Link(link)
{
}

TestLink::~TestLink()
{
    if (Made())
        TestLink_Remove(Link);
}

RelocatedFolder::RelocatedFolder(const std::string& folder, const std::string& movedTo)
    : RelocatedFolder(Wide(folder), Wide(movedTo))
{
}

RelocatedFolder::RelocatedFolder(const std::wstring& folder, const std::wstring& movedTo)
    : Folder(folder)
    , MovedTo(movedTo)
{
    Error = TestLink_Rename(Folder, MovedTo);
    Moved = Error == 0;
    // The link is attempted only after a successful move, and from then on Error reports the link
    // step.
    if (Moved)
        Error = TestLink_Make(MovedTo, Folder);
}

RelocatedFolder::~RelocatedFolder()
{
    if (!Moved)
        return;
    // The link is removed before the folder is moved back, so its old name is free; this runs
    // whenever the move succeeded, even if the link failed.
    TestLink_Remove(Folder);
    TestLink_Rename(MovedTo, Folder);
}
