#include "pinnedfileutil.h"

#include "filecontentutil.h"
#include "strutil.h"
#include "sysaccessutil.h"
#include "sysfileutil.h"
#include "sysrandomutil.h"

#include <aclapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Random bytes in a scratch file's name.
constexpr ULONG kScratchRandomBytes = 16;
// Attributes a rewritten file keeps from the one it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE;
// Access of a file the setup programs write and then open to the Users group.
constexpr DWORD kWrittenAccess = GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC;

// Renames the open file to name in the folder, replacing what stands there,
// or (FileLinkInformation) gives it name as another name where nothing
// stands, through the handles alone: NtSetInformationFile with the folder as
// the root directory (SetFileInformationByHandle would make the name
// absolute against the current folder first). A link at the name is
// replaced as the link, never followed.
DWORD NameRelative(
    HANDLE file, HANDLE folder, const std::wstring& name, FILE_INFORMATION_CLASS kind = FileRenameInformation)
{
    const size_t bytes = name.size() * sizeof(wchar_t);
    std::vector<LONGLONG> buffer(
        (std::max(sizeof(FILE_RENAME_INFORMATION), offsetof(FILE_RENAME_INFORMATION, FileName) + bytes)
            + sizeof(LONGLONG) - 1)
        / sizeof(LONGLONG));
    auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    // The link structure is the rename structure.
    info->ReplaceIfExists = kind == FileRenameInformation;
    info->RootDirectory = folder;
    info->FileNameLength = static_cast<ULONG>(bytes);
    memcpy(info->FileName, name.data(), bytes);
    IO_STATUS_BLOCK io {};
    NTSTATUS status
        = NtSetInformationFile(file, &io, info, static_cast<ULONG>(buffer.size() * sizeof(LONGLONG)), kind);
    return NT_SUCCESS(status) ? 0 : RtlNtStatusToDosError(status);
}

// Deletes one name of a file of the deepest folder through its handle. A
// read-only file is made writable first, where that changes no other name.
DWORD DeleteName(const PinnedFolderChain& chain, const std::string& name, PinnedOtherNames others)
{
    ScopedHandle file;
    bool isLink = false;
    DWORD error = PinnedFolder_OpenChild(chain, name, PinnedChildKind::File,
        DELETE | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE, false, &file, &isLink, nullptr, others);
    if (SysUtil_IsMissing(error))
        return 0;
    if (error)
        return error;
    PinnedHandleFacts facts;
    if (DWORD factsError = PinnedFolder_ReadFacts(file.Get(), &facts))
        return factsError;
    // A link is deleted as the link: its handle is the link, never the target.
    if (!isLink && facts.Links <= 1 && (facts.Attributes & FILE_ATTRIBUTE_READONLY)) {
        if (DWORD clearError = PinnedFolder_ClearReadOnly(file.Get(), facts.Attributes))
            return clearError;
    }
    return PinnedFolder_MarkDeleted(file.Get());
}

} // namespace

DWORD PinnedFile_Delete(const PinnedFolderChain& chain, const std::string& name)
{
    return DeleteName(chain, name, PinnedOtherNames::Refused);
}

DWORD PinnedFile_DeleteName(const PinnedFolderChain& chain, const std::string& name)
{
    return DeleteName(chain, name, PinnedOtherNames::Allowed);
}

DWORD PinnedFile_DeleteAtRestart(const PinnedFolderChain& chain, const std::string& name)
{
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    // The system keeps a path (\??\C:\..., measured under Wine 8): the
    // one the held folder showed, below which only scratch names of 128
    // random bits are ever marked.
    std::wstring path = chain.Path(chain.Depth() - 1) + L"\\" + wide;
    return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : GetLastError();
}

bool PinnedFile_IsScratchName(const std::wstring& name)
{
    const std::wstring prefix = kPinnedFileScratchPrefix;
    const std::wstring suffix = L".tmp";
    const size_t digits = 2 * kScratchRandomBytes;
    if (name.size() != prefix.size() + digits + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(prefix.size() + digits, suffix.size(), suffix) != 0)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.begin() + prefix.size() + digits,
        [](wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'); });
}

PinnedScratch::~PinnedScratch()
{
    // Policy: a scratch file that cannot be deleted stays for the next run's sweep.
    if (File.IsValid())
        PinnedFolder_MarkDeleted(File.Get());
}

DWORD PinnedFile_WriteScratch(
    const PinnedFolderChain& chain, const std::string& content, DWORD attributes, PinnedScratch* scratch)
{
    if (chain.Depth() == 0)
        return ERROR_INVALID_HANDLE;
    std::wstring random = SysUtil_RandomHex(kScratchRandomBytes);
    if (random.empty())
        return ERROR_INTERNAL_ERROR;
    std::wstring name = kPinnedFileScratchPrefix + random + L".tmp";
    DWORD made = attributes & kKeptAttributes;
    ScopedHandle file;
    // Create-new: a name someone took first, a link that leads nowhere included, is never opened.
    if (DWORD error = PinnedFolder_CreateNewFile(chain, std::string(name.begin(), name.end()),
            kWrittenAccess | DELETE, nullptr, &file, made ? made : FILE_ATTRIBUTE_NORMAL))
        return error;
    std::swap(*scratch->File.Receive(), *file.Receive());
    scratch->FileName = name;
    if (DWORD error = FileContent_WriteFromStart(scratch->Get(), content))
        return error;
    return FlushFileBuffers(scratch->Get()) ? 0 : GetLastError();
}

DWORD PinnedFile_PutInPlace(
    const PinnedFolderChain& chain, PinnedScratch* scratch, const std::string& name, ScopedHandle* placed)
{
    if (chain.Depth() == 0 || !scratch->File.IsValid())
        return ERROR_INVALID_HANDLE;
    if (placed->IsValid())
        return ERROR_INVALID_PARAMETER;
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    HANDLE folder = chain.Folder(chain.Depth() - 1);
    if (DWORD error = NameRelative(scratch->Get(), folder, wide))
        return error;
    // From here the handle is the file at the name: nothing to delete any more.
    std::swap(*placed->Receive(), *scratch->File.Receive());
    scratch->FileName.clear();
    return PinnedFolder_CheckNames(placed->Get(), chain.Path(chain.Depth() - 1) + L"\\" + wide);
}

DWORD PinnedFile_LinkTo(const PinnedFolderChain& chain, HANDLE file, const std::string& name)
{
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    return NameRelative(file, chain.Folder(chain.Depth() - 1), wide, FileLinkInformation);
}

DWORD PinnedFile_RenameTo(const PinnedFolderChain& chain, HANDLE file, const std::string& name)
{
    std::wstring wide;
    if (DWORD error = PinnedFolder_ChildName(chain, name, &wide))
        return error;
    if (DWORD error = NameRelative(file, chain.Folder(chain.Depth() - 1), wide))
        return error;
    return PinnedFolder_CheckNames(file, chain.Path(chain.Depth() - 1) + L"\\" + wide);
}

std::string PinnedFile_NewScratchName()
{
    std::wstring random = SysUtil_RandomHex(kScratchRandomBytes);
    if (random.empty())
        return {};
    std::wstring name = kPinnedFileScratchPrefix + random + L".tmp";
    return std::string(name.begin(), name.end());
}

DWORD PinnedFile_WriteAll(const PinnedFolderChain& chain, const std::string& name, const std::string& content,
    DWORD attributes, ScopedHandle* written)
{
    PinnedScratch scratch;
    if (DWORD error = PinnedFile_WriteScratch(chain, content, attributes, &scratch))
        return error;
    // Policy: a file another program holds open without delete sharing (a
    // viewer, a backup or indexing program) refuses the rename and is not
    // written in place: a process ended during that write leaves new bytes
    // before old ones, which no reader can tell from a whole file. It keeps
    // its old content, the refusal is the result and the scratch file goes.
    return PinnedFile_PutInPlace(chain, &scratch, name, written);
}

DWORD PinnedFile_ListNames(const PinnedFolderChain& chain, std::vector<std::wstring>* names)
{
    if (chain.Depth() == 0)
        return ERROR_INVALID_HANDLE;
    HANDLE folder = chain.Folder(chain.Depth() - 1);
    std::vector<LONGLONG> buffer(8192 / sizeof(LONGLONG));
    const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), size)) {
            DWORD error = GetLastError();
            return error == ERROR_NO_MORE_FILES ? 0 : error;
        }
        kind = FileIdBothDirectoryInfo;
        for (auto* at = reinterpret_cast<BYTE*>(buffer.data());;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            std::wstring found(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (found != L"." && found != L"..")
                names->push_back(found);
            if (!entry->NextEntryOffset)
                break;
            at += entry->NextEntryOffset;
        }
    }
}

DWORD PinnedFile_DeleteMatching(const PinnedFolderChain& chain, bool (*matches)(const std::wstring& name),
    PinnedLeftover leftover, bool* waits)
{
    if (waits)
        *waits = false;
    std::vector<std::wstring> names;
    if (DWORD error = PinnedFile_ListNames(chain, &names))
        return error;
    DWORD first = 0;
    for (const std::wstring& name : names) {
        // Every pattern is of plain ASCII, the same in any code page.
        if (!matches(name) || std::any_of(name.begin(), name.end(), [](wchar_t c) { return c > 127; }))
            continue;
        const std::string ansi(name.begin(), name.end());
        DWORD error = PinnedFile_DeleteName(chain, ansi);
        if (error && leftover == PinnedLeftover::GoesAtRestart && !PinnedFile_DeleteAtRestart(chain, ansi)
            && waits)
            *waits = true;
        if (!first)
            first = error;
    }
    return first;
}

DWORD PinnedFile_GrantUsersFullAccess(HANDLE object)
{
    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetSecurityInfo(
        object, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldDacl, nullptr, &descriptor);
    if (error)
        return error;
    std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // The well-known SID: the group's name differs between system languages.
    SysUtilBuffer sid(SECURITY_MAX_SID_SIZE);
    DWORD sidSize = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid.data(), &sidSize))
        return GetLastError();
    SysUtilBuffer newDacl;
    if ((error = SysUtil_BuildDacl(oldDacl, sid.data(), GENERIC_ALL, newDacl)))
        return error;
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
        | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : 0);
    return SetSecurityInfo(
        object, SE_FILE_OBJECT, what, nullptr, nullptr, reinterpret_cast<PACL>(newDacl.data()), nullptr);
}
