#pragma once

#include "scopedwin.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// A chain of folders held open from a root down, for an elevated program that
// works in folders other users can write to. Each folder below the root is
// opened (or made) relative to the handle of the one above, by one name,
// without following links and without FILE_SHARE_DELETE, so while the chain
// is held no folder of it can be renamed, removed or replaced by a link, and
// a mount point set on a held folder leads nowhere; each handle is checked to
// be the folder its path names. Files of the deepest folder are opened the
// same way and acted on through their handles only.
// Results are Win32 error codes, 0 for success.

// A link (or a handle that names another place) where a plain folder or file
// belongs. ERROR_CANT_RESOLVE_FILENAME rather than the reparse point error,
// which has no system text under Wine 8 (measured): the wizards show the
// system's text of a result and would say nothing.
constexpr DWORD kPinnedFolderLinkRefused = ERROR_CANT_RESOLVE_FILENAME;

class PinnedFolderChain {
public:
    PinnedFolderChain() = default;
    PinnedFolderChain(const PinnedFolderChain&) = delete;
    PinnedFolderChain& operator=(const PinnedFolderChain&) = delete;

    // Opens the root, then each name below the one before; with create, a
    // missing folder is made. The root is taken as it resolves (users cannot
    // change it, and it may have been moved through a link): Path(0) is its
    // final path, and the checks begin with the first name below it.
    // kPinnedFolderLinkRefused when a folder below the root is a link or its
    // handle names another place. Releases what an earlier call held.
    DWORD Open(const std::string& root, const std::vector<std::string>& names, bool create);
    // The root alone, given as a wide path.
    DWORD Open(const std::wstring& root);
    // Adds one folder below the deepest, as Open does (PinnedFolder_OpenChild);
    // a folder it makes gets madeWith as its descriptor from the start.
    DWORD Descend(const std::string& name, bool create, PSECURITY_DESCRIPTOR madeWith = nullptr);
    // Makes a new folder below the deepest and adds it, with madeWith as its
    // descriptor from the start: ERROR_ALREADY_EXISTS when anything stands at
    // the name (a folder, a file, a link, whoever made it), which is left as
    // it is. A folder made whose check is refused is removed again.
    DWORD DescendNew(const std::string& name, PSECURITY_DESCRIPTOR madeWith);
    size_t Depth() const { return Levels.size(); }
    // Level 0 is the root.
    HANDLE Folder(size_t level) const { return Levels[level].Handle->Get(); }
    const std::wstring& Path(size_t level) const { return Levels[level].Path; }
    // Deletes the deepest folder through its handle, which is then released;
    // ERROR_DIR_NOT_EMPTY while it holds anything.
    DWORD DeleteDeepest();
    void Release();

private:
    struct Level {
        std::unique_ptr<ScopedHandle> Handle;
        std::wstring Path;
    };
    DWORD PinRoot(const std::wstring& path);
    std::vector<Level> Levels;
};

enum class PinnedChildKind { Folder, File };
// Whether a file with other names (hard links) may be opened: only to move
// or delete one of its names, which changes neither its content nor its access.
enum class PinnedOtherNames { Refused, Allowed };

// Opens one child of the chain's deepest folder relative to that folder's
// handle (NtCreateFile with it as the root directory), by one plain name,
// without following a link at the name, with an identification-only quality
// of service, and checks that the handle names the folder's path and the
// name. create: a missing folder is made (FILE_OPEN_IF), a missing file too
// (FILE_CREATE once FILE_OPEN found nothing, so a link left at the name is
// never followed). ERROR_INVALID_NAME for anything but one plain name
// (separators, streams, wildcards, ".", "..", a trailing dot or space);
// ERROR_FILE_NOT_FOUND without create when nothing is there; ERROR_DIRECTORY
// when the other kind stands there; kPinnedFolderLinkRefused for a link,
// except a file link that the platform opens as itself (*isLink, which may
// be null, is then set); ERROR_TOO_MANY_LINKS for a file with other names
// (hard links), whose shared content and access would change with it,
// unless others allows them.
DWORD PinnedFolder_OpenChild(const PinnedFolderChain& chain, const std::string& name, PinnedChildKind kind,
    DWORD access, bool create, ScopedHandle* child, bool* isLink, PSECURITY_DESCRIPTOR madeWith = nullptr,
    PinnedOtherNames others = PinnedOtherNames::Refused);
// Opens a folder child of the chain's deepest folder as PinnedFolder_OpenChild
// does, for its descriptor alone: access is READ_CONTROL, WRITE_DAC or
// WRITE_OWNER, without SYNCHRONIZE, which a DACL that grants the caller
// nothing refuses while a privilege or ownership grants the others.
DWORD PinnedFolder_OpenChildForSecurity(
    const PinnedFolderChain& chain, const std::string& name, DWORD access, ScopedHandle* child);
// PinnedFolder_OpenChild for a file. *isLink is set when the handle is a link
// itself (never under Wine 8, which always follows: there the handle names
// the target and the open is refused).
DWORD PinnedFolder_OpenFile(const PinnedFolderChain& chain, const std::string& name, DWORD access,
    bool create, ScopedHandle* file, bool* isLink);
// PinnedFolder_OpenFile for a file that is only renamed, linked or deleted,
// never written or secured: other names of it (hard links) are no refusal.
// A link at the name is refused.
DWORD PinnedFolder_OpenFileToMove(
    const PinnedFolderChain& chain, const std::string& name, DWORD access, ScopedHandle* file);
// Makes a new file in the deepest folder, relative to its handle, with
// madeWith as its descriptor and attributesMade from the start;
// ERROR_ALREADY_EXISTS when the name is taken. A file made whose check is
// refused is deleted again.
DWORD PinnedFolder_CreateNewFile(const PinnedFolderChain& chain, const std::string& name, DWORD access,
    PSECURITY_DESCRIPTOR madeWith, ScopedHandle* file, DWORD attributesMade = FILE_ATTRIBUTE_NORMAL);

// True when the two paths name the same place: a final path of a handle
// ("\\?\C:\..." or "\\?\UNC\...") against a plain one, without regard to case.
bool PinnedFolder_SamePath(const std::wstring& finalPath, const std::wstring& expected);
// The handle's final path; empty when it cannot be read.
std::wstring PinnedFolder_FinalPath(HANDLE handle);

// What the steps on a held folder's children build on.
struct PinnedHandleFacts {
    DWORD Attributes = 0; // with FILE_ATTRIBUTE_REPARSE_POINT for a link
    DWORD Links = 0;
};
DWORD PinnedFolder_ReadFacts(HANDLE handle, PinnedHandleFacts* facts);
// 0 when the handle names the place expected, kPinnedFolderLinkRefused
// when it names another (a link followed) or cannot be confirmed.
DWORD PinnedFolder_CheckNames(HANDLE handle, const std::wstring& expected);
// The name as one plain name below the chain's deepest folder, as
// PinnedFolder_OpenChild takes it.
DWORD PinnedFolder_ChildName(const PinnedFolderChain& chain, const std::string& name, std::wstring* wide);
// Marks what the handle (opened with DELETE) holds for deletion when it closes.
DWORD PinnedFolder_MarkDeleted(HANDLE handle);
// Clears FILE_ATTRIBUTE_READONLY of what the handle holds (opened with
// FILE_WRITE_ATTRIBUTES), given its attributes.
DWORD PinnedFolder_ClearReadOnly(HANDLE handle, DWORD attributes);
