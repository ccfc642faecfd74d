#include "pinnedfolderutil.h"

#include "strutil.h"
#include "sysfileutil.h"

#include <winternl.h>

#include <cwchar>
#include <memory>
#include <utility>

namespace {

// No FILE_SHARE_DELETE: a rename or removal of the folder (or of a file we
// hold) needs DELETE access, which no other open may then get (measured under
// Wine 8 among Wine processes: MoveFileW and RemoveDirectoryW give 32). A
// Linux process is not held back under Wine: it renames a pinned folder and
// leaves a link at its name, and Wine, which deletes on close by the name
// recorded at the open, then deletes the same-named file the link leads to
// (measured). Windows has no such actor.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES
    | FILE_WRITE_ATTRIBUTES | READ_CONTROL | WRITE_DAC | WRITE_OWNER | DELETE | SYNCHRONIZE;
// The root is only ever traversed; folders below may be secured and deleted.
constexpr DWORD kRootAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// A named pipe or other server at a name in the settings folder may identify
// the elevated caller but never act as it.
constexpr DWORD kSqos = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
// One name component as NTFS takes it.
constexpr size_t kMaxName = 255;
// An option bit of our own (no NT create option uses it) for OpenRelative.
constexpr ULONG kSecurityOnly = 0x80000000;

std::wstring WithoutPrefix(const std::wstring& path)
{
    const std::wstring unc = L"\\\\?\\UNC\\";
    if (path.compare(0, unc.size(), unc) == 0)
        return L"\\\\" + path.substr(unc.size());
    const std::wstring local = L"\\\\?\\";
    if (path.compare(0, local.size(), local) == 0)
        return path.substr(local.size());
    return path;
}

std::wstring WithoutTrailingSlash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

// One plain name: no separator, stream (':'), wildcard or control
// character, no "." or "..", and no trailing dot or space, which the NT call
// keeps but every path-based call drops (Wine 8 makes "x." under NT, measured).
bool IsPlainName(const std::wstring& name)
{
    if (name.empty() || name.size() > kMaxName || name == L"." || name == L"..")
        return false;
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    for (wchar_t c : name) {
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            return false;
    }
    return true;
}

// 0, or the Win32 code of a failed NT status.
DWORD ErrorOf(NTSTATUS status)
{
    return NT_SUCCESS(status) ? 0 : RtlNtStatusToDosError(status);
}

} // namespace

DWORD PinnedFolder_ReadFacts(HANDLE handle, PinnedHandleFacts* facts)
{
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)))
        return GetLastError();
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(handle, &info))
        return GetLastError();
    facts->Attributes = tag.FileAttributes | info.dwFileAttributes;
    facts->Links = info.nNumberOfLinks;
    return 0;
}

// The handle is what the path names, not a place a link leads to. Windows
// opens a link itself under FILE_FLAG_OPEN_REPARSE_POINT (its final path is
// its own); Wine 8 ignores the flag and follows every Unix link, and then
// shows neither FILE_ATTRIBUTE_REPARSE_POINT nor a reparse tag on the handle,
// only the target in the final path (measured for file and folder links).
// A child made below a held folder that a Linux process renamed and linked
// over since its open has no final path under Wine 8 (measured: the call
// fails with ERROR_INVALID_HANDLE); a place that cannot be confirmed is
// refused like a link.
DWORD PinnedFolder_CheckNames(HANDLE handle, const std::wstring& expected)
{
    std::wstring final = PinnedFolder_FinalPath(handle);
    return !final.empty() && PinnedFolder_SamePath(final, expected) ? 0 : kPinnedFolderLinkRefused;
}

// The name as a plain name below the chain's deepest folder.
DWORD PinnedFolder_ChildName(const PinnedFolderChain& chain, const std::string& name, std::wstring* wide)
{
    if (chain.Depth() == 0)
        return ERROR_INVALID_HANDLE;
    *wide = StrUtil_AnsiToWide(name);
    return IsPlainName(*wide) ? 0 : static_cast<DWORD>(ERROR_INVALID_NAME);
}

DWORD PinnedFolder_MarkDeleted(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition { TRUE };
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition))
        ? 0
        : GetLastError();
}

DWORD PinnedFolder_ClearReadOnly(HANDLE file, DWORD attributes)
{
    FILE_BASIC_INFO basic {};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)))
        return GetLastError();
    basic.FileAttributes = (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_ARCHIVE;
    basic.FileAttributes &= ~FILE_ATTRIBUTE_DIRECTORY;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic)) ? 0 : GetLastError();
}

namespace {

// The name first: under Wine 8 a handle of a place that cannot be confirmed
// fails GetFileInformationByHandle too (measured).
DWORD CheckFolder(HANDLE handle, const std::wstring& expected)
{
    if (DWORD error = PinnedFolder_CheckNames(handle, expected))
        return error;
    PinnedHandleFacts facts;
    if (DWORD error = PinnedFolder_ReadFacts(handle, &facts))
        return error;
    if (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return kPinnedFolderLinkRefused;
    if (!(facts.Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    return 0;
}

// A file of its own name. A link is the link itself where the platform
// opens it so (*isLink); its target is never looked at.
DWORD CheckFile(HANDLE handle, const std::wstring& expected, bool* isLink,
    PinnedOtherNames others = PinnedOtherNames::Refused)
{
    if (DWORD error = PinnedFolder_CheckNames(handle, expected))
        return error;
    PinnedHandleFacts facts;
    if (DWORD error = PinnedFolder_ReadFacts(handle, &facts))
        return error;
    bool link = (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (isLink)
        *isLink = link;
    if (!link && (facts.Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    if (!link && facts.Links > 1 && others == PinnedOtherNames::Refused)
        return ERROR_TOO_MANY_LINKS;
    return 0;
}

// NtCreateFile relative to the parent's handle: the parent is the folder the
// handle holds, whatever stands at its path now (a mount point set on it, or
// under Wine a link put at its name, measured); FILE_OPEN_REPARSE_POINT opens
// a link at the child's name as the link where the platform can (Wine 8
// follows Unix links regardless, measured, so the final path check stays).
DWORD OpenRelative(HANDLE parent, const std::wstring& name, DWORD access, ULONG disposition, ULONG options,
    ScopedHandle* child, PSECURITY_DESCRIPTOR madeWith = nullptr,
    ULONG attributesMade = FILE_ATTRIBUTE_NORMAL)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    SECURITY_QUALITY_OF_SERVICE quality { sizeof(quality), SecurityIdentification, SECURITY_STATIC_TRACKING,
        FALSE };
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, madeWith);
    // What kSqos asks of CreateFileW.
    attributes.SecurityQualityOfService = &quality;
    IO_STATUS_BLOCK io {};
    HANDLE raw = nullptr;
    // Without synchronous I/O (security-only opens) SYNCHRONIZE is not asked
    // for: a DACL that grants the caller nothing would refuse it.
    const bool synchronous = !(options & kSecurityOnly);
    options &= ~kSecurityOnly;
    NTSTATUS status = NtCreateFile(&raw, access | FILE_READ_ATTRIBUTES | (synchronous ? SYNCHRONIZE : 0),
        &attributes, &io, nullptr, attributesMade, kShare, disposition,
        options | FILE_OPEN_REPARSE_POINT | (synchronous ? FILE_SYNCHRONOUS_IO_NONALERT : 0), nullptr, 0);
    if (DWORD error = ErrorOf(status))
        return error;
    *child->Receive() = raw;
    return 0;
}

DWORD OpenFolderChild(HANDLE parent, const std::wstring& name, DWORD access, bool create, ScopedHandle* child,
    PSECURITY_DESCRIPTOR madeWith)
{
    return OpenRelative(
        parent, name, access, create ? FILE_OPEN_IF : FILE_OPEN, FILE_DIRECTORY_FILE, child, madeWith);
}

// The open takes whatever stands at the name, so a link to a folder is
// refused as a link by the checks rather than mistaken for a folder;
// FILE_CREATE fails on any name that is taken, a link that leads nowhere
// included.
DWORD OpenFileChild(HANDLE parent, const std::wstring& name, DWORD access, bool create, ScopedHandle* child)
{
    DWORD error = OpenRelative(parent, name, access, FILE_OPEN, 0, child);
    if (error && create && SysUtil_IsMissing(error))
        error = OpenRelative(parent, name, access, FILE_CREATE, FILE_NON_DIRECTORY_FILE, child);
    return error;
}

} // namespace

// Users cannot change the root, and an administrator may have moved it
// through a link: it is opened as it resolves, and its final path is where
// the checks of the folders below begin.
DWORD PinnedFolderChain::PinRoot(const std::wstring& path)
{
    auto handle = std::make_unique<ScopedHandle>(CreateFileW(path.c_str(), kRootAccess, kShare, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | kSqos, nullptr));
    if (!handle->IsValid())
        return GetLastError();
    PinnedHandleFacts facts;
    if (DWORD error = PinnedFolder_ReadFacts(handle->Get(), &facts))
        return error;
    if (!(facts.Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    std::wstring final = PinnedFolder_FinalPath(handle->Get());
    if (final.empty())
        return GetLastError() ? GetLastError() : static_cast<DWORD>(ERROR_INVALID_HANDLE);
    std::wstring pinned = WithoutTrailingSlash(WithoutPrefix(final));
    // A drive's root is kept as "C:", so that the names below join with one separator.
    if (pinned.size() == 3 && pinned[1] == L':' && pinned[2] == L'\\')
        pinned.pop_back();
    Levels.push_back({ std::move(handle), pinned });
    return 0;
}

DWORD PinnedFolderChain::Open(const std::string& root, const std::vector<std::string>& names, bool create)
{
    Release();
    if (root.empty())
        return ERROR_PATH_NOT_FOUND;
    if (DWORD error = PinRoot(WithoutTrailingSlash(StrUtil_AnsiToWide(root))))
        return error;
    for (const std::string& name : names) {
        if (DWORD error = Descend(name, create))
            return error;
    }
    return 0;
}

DWORD PinnedFolderChain::Open(const std::wstring& root)
{
    Release();
    if (root.empty())
        return ERROR_PATH_NOT_FOUND;
    return PinRoot(WithoutTrailingSlash(root));
}

DWORD PinnedFolderChain::DescendNew(const std::string& name, PSECURITY_DESCRIPTOR madeWith)
{
    if (Levels.empty())
        return ERROR_INVALID_HANDLE;
    std::wstring wide = StrUtil_AnsiToWide(name);
    if (!IsPlainName(wide))
        return ERROR_INVALID_NAME;
    auto handle = std::make_unique<ScopedHandle>();
    if (DWORD error = OpenRelative(Levels.back().Handle->Get(), wide, kFolderAccess, FILE_CREATE,
            FILE_DIRECTORY_FILE, handle.get(), madeWith))
        return error;
    std::wstring path = Levels.back().Path + L"\\" + wide;
    if (DWORD error = CheckFolder(handle->Get(), path)) {
        // Made by this call and still empty: it goes when the handle closes.
        PinnedFolder_MarkDeleted(handle->Get());
        return error;
    }
    Levels.push_back({ std::move(handle), path });
    return 0;
}

DWORD PinnedFolderChain::Descend(const std::string& name, bool create, PSECURITY_DESCRIPTOR madeWith)
{
    auto handle = std::make_unique<ScopedHandle>();
    if (DWORD error = PinnedFolder_OpenChild(
            *this, name, PinnedChildKind::Folder, kFolderAccess, create, handle.get(), nullptr, madeWith))
        return error;
    Levels.push_back({ std::move(handle), Levels.back().Path + L"\\" + StrUtil_AnsiToWide(name) });
    return 0;
}

DWORD PinnedFolderChain::DeleteDeepest()
{
    if (Levels.empty())
        return ERROR_INVALID_HANDLE;
    HANDLE folder = Levels.back().Handle->Get();
    PinnedHandleFacts facts;
    if (DWORD error = PinnedFolder_ReadFacts(folder, &facts))
        return error;
    if (facts.Attributes & FILE_ATTRIBUTE_READONLY) {
        if (DWORD error = PinnedFolder_ClearReadOnly(folder, facts.Attributes))
            return error;
    }
    if (DWORD error = PinnedFolder_MarkDeleted(folder))
        return error;
    // The folder goes when its handle closes.
    Levels.pop_back();
    return 0;
}

void PinnedFolderChain::Release()
{
    // Deepest first, so no folder is let go while one below it is held.
    while (!Levels.empty())
        Levels.pop_back();
}

std::wstring PinnedFolder_FinalPath(HANDLE handle)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(0);
        DWORD length = GetFinalPathNameByHandleW(
            handle, &buffer[0], static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length + 1);
    }
}

bool PinnedFolder_SamePath(const std::wstring& finalPath, const std::wstring& expected)
{
    std::wstring a = WithoutTrailingSlash(WithoutPrefix(finalPath));
    std::wstring b = WithoutTrailingSlash(WithoutPrefix(expected));
    return !a.empty()
        && CompareStringOrdinal(
               a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

DWORD PinnedFolder_OpenChild(const PinnedFolderChain& chain, const std::string& name, PinnedChildKind kind,
    DWORD access, bool create, ScopedHandle* child, bool* isLink, PSECURITY_DESCRIPTOR madeWith,
    PinnedOtherNames others)
{
    if (isLink)
        *isLink = false;
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    HANDLE parent = chain.Folder(chain.Depth() - 1);
    // The name goes below the place the parent's handle showed, not below the given text.
    std::wstring path = chain.Path(chain.Depth() - 1) + L"\\" + wide;
    ScopedHandle opened;
    DWORD error = kind == PinnedChildKind::Folder
        ? OpenFolderChild(parent, wide, access, create, &opened, madeWith)
        : OpenFileChild(parent, wide, access, create, &opened);
    if (error)
        return error;
    if (kind == PinnedChildKind::Folder)
        error = CheckFolder(opened.Get(), path);
    else
        error = CheckFile(opened.Get(), path, isLink, others);
    if (error)
        return error;
    std::swap(*child->Receive(), *opened.Receive());
    return 0;
}

DWORD PinnedFolder_OpenChildForSecurity(
    const PinnedFolderChain& chain, const std::string& name, DWORD access, ScopedHandle* child)
{
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    ScopedHandle opened;
    if (DWORD error = OpenRelative(chain.Folder(chain.Depth() - 1), wide, access, FILE_OPEN,
            FILE_DIRECTORY_FILE | kSecurityOnly, &opened))
        return error;
    if (DWORD error = CheckFolder(opened.Get(), chain.Path(chain.Depth() - 1) + L"\\" + wide))
        return error;
    std::swap(*child->Receive(), *opened.Receive());
    return 0;
}

DWORD PinnedFolder_OpenFile(const PinnedFolderChain& chain, const std::string& name, DWORD access,
    bool create, ScopedHandle* file, bool* isLink)
{
    return PinnedFolder_OpenChild(chain, name, PinnedChildKind::File, access, create, file, isLink);
}

DWORD PinnedFolder_CreateNewFile(const PinnedFolderChain& chain, const std::string& name, DWORD access,
    PSECURITY_DESCRIPTOR madeWith, ScopedHandle* file, DWORD attributesMade)
{
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    ScopedHandle made;
    if (DWORD error = OpenRelative(chain.Folder(chain.Depth() - 1), wide, access, FILE_CREATE,
            FILE_NON_DIRECTORY_FILE, &made, madeWith, attributesMade))
        return error;
    if (DWORD error = CheckFile(made.Get(), chain.Path(chain.Depth() - 1) + L"\\" + wide, nullptr)) {
        PinnedFolder_MarkDeleted(made.Get());
        return error;
    }
    std::swap(*file->Receive(), *made.Receive());
    return 0;
}

DWORD PinnedFolder_OpenFileToMove(
    const PinnedFolderChain& chain, const std::string& name, DWORD access, ScopedHandle* file)
{
    bool isLink = false;
    ScopedHandle opened;
    if (DWORD error = PinnedFolder_OpenChild(chain, name, PinnedChildKind::File, access, false, &opened,
            &isLink, nullptr, PinnedOtherNames::Allowed))
        return error;
    if (isLink)
        return kPinnedFolderLinkRefused;
    std::swap(*file->Receive(), *opened.Receive());
    return 0;
}
