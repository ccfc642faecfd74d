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
// (hard links), whose shared content and access would change with it.
DWORD PinnedFolder_OpenChild(const PinnedFolderChain& chain, const std::string& name, PinnedChildKind kind,
    DWORD access, bool create, ScopedHandle* child, bool* isLink, PSECURITY_DESCRIPTOR madeWith = nullptr);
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
// madeWith as its descriptor from the start; ERROR_ALREADY_EXISTS when the
// name is taken.
DWORD PinnedFolder_CreateNewFile(const PinnedFolderChain& chain, const std::string& name, DWORD access,
    PSECURITY_DESCRIPTOR madeWith, ScopedHandle* file);
// Deletes a file (or a link, as a link) of the deepest folder through its
// handle; 0 when nothing is there. A read-only file is made writable first.
DWORD PinnedFolder_DeleteFile(const PinnedFolderChain& chain, const std::string& name);
// PinnedFolder_DeleteFile for one name of a file that may have others: that
// name alone goes, and the file's attributes stay as they are.
DWORD PinnedFolder_DeleteName(const PinnedFolderChain& chain, const std::string& name);
// Marks a file of the deepest folder to be deleted at the next restart
// (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT): by its path, the only way
// the system offers, below the place the folder's handle showed.
DWORD PinnedFolder_DeleteAtRestart(const PinnedFolderChain& chain, const std::string& name);
// Names of the scratch files PinnedFolder_WriteAll makes beside the file it
// replaces (and PinnedFolder_NewScratchName gives): this prefix, 32
// lower-case hex digits from the system's random generator, ".tmp". One
// that stays was left by a crash, or is mapped by a program.
constexpr wchar_t kPinnedFolderScratchPrefix[] = L"~setup-";
bool PinnedFolder_IsScratchName(const std::wstring& name);

// A scratch file of the chain's deepest folder holding the new content. It
// is deleted through its handle when dropped before it was put in place.
class PinnedScratch {
public:
    PinnedScratch() = default;
    ~PinnedScratch();
    PinnedScratch(const PinnedScratch&) = delete;
    PinnedScratch& operator=(const PinnedScratch&) = delete;

    HANDLE Get() const { return File.Get(); }
    const std::wstring& Name() const { return FileName; }

private:
    friend DWORD PinnedFolder_WriteScratch(
        const PinnedFolderChain&, const std::string&, DWORD, PinnedScratch*);
    friend DWORD PinnedFolder_PutInPlace(
        const PinnedFolderChain&, PinnedScratch*, const std::string&, ScopedHandle*);
    ScopedHandle File;
    std::wstring FileName;
};

// The two steps of PinnedFolder_WriteAll. WriteScratch makes a new file of
// an unpredictable name relative to the held folder (create-new, no link
// followed), with the attributes given (hidden, system, not indexed and
// archive are kept), writes the content and flushes it to the disk.
// PutInPlace renames it over name through its handle, relative to the held
// folder, replacing what is there, and hands the handle (write, READ_CONTROL,
// WRITE_DAC) to *placed; the handle is checked to name the place.
DWORD PinnedFolder_WriteScratch(
    const PinnedFolderChain& chain, const std::string& content, DWORD attributes, PinnedScratch* scratch);
DWORD PinnedFolder_PutInPlace(
    const PinnedFolderChain& chain, PinnedScratch* scratch, const std::string& name, ScopedHandle* placed);
// Replaces the file name of the deepest folder (made when missing) with
// content so that a crash or a power cut at any point leaves the old file or
// the new one, whole: the new text goes to a scratch file that then takes
// the name. A file that another program holds open without delete sharing
// cannot be replaced so: it keeps its old content, the result is the
// refusal (ERROR_SHARING_VIOLATION or ERROR_ACCESS_DENIED) and no scratch
// file stays. On success *written holds the file's handle (write,
// READ_CONTROL, WRITE_DAC). The new file gets the folder's inheritable entries.
DWORD PinnedFolder_WriteAll(const PinnedFolderChain& chain, const std::string& name,
    const std::string& content, DWORD attributes, ScopedHandle* written);

// Gives the open file name as a second name (a hard link) in the deepest
// folder through the handles alone; ERROR_ALREADY_EXISTS when the name is
// taken, the volume's refusal where it makes no links.
DWORD PinnedFolder_LinkTo(const PinnedFolderChain& chain, HANDLE file, const std::string& name);
// Renames the open file (opened with DELETE) to name in the deepest folder
// through the handles alone, replacing what stands there, as PutInPlace
// does; the handle is then checked to name the place.
DWORD PinnedFolder_RenameTo(const PinnedFolderChain& chain, HANDLE file, const std::string& name);
// A new name of the kind PinnedFolder_WriteScratch gives its files; empty
// when the system's random generator fails.
std::string PinnedFolder_NewScratchName();

// The names in the deepest folder, read through its handle ("." and ".."
// left out).
DWORD PinnedFolder_ListNames(const PinnedFolderChain& chain, std::vector<std::wstring>* names);
// What becomes of a file the sweep cannot delete now (another program maps it).
enum class PinnedLeftover { Stays, GoesAtRestart };
// Deletes every file of the deepest folder whose name matches, each through
// its own handle, one name of a file with others too (PinnedFolder_DeleteName).
// Every one is tried; the first error. With GoesAtRestart one that stays is
// marked (PinnedFolder_DeleteAtRestart), and *waits (when given) says so.
DWORD PinnedFolder_DeleteMatching(const PinnedFolderChain& chain, bool (*matches)(const std::wstring& name),
    PinnedLeftover leftover = PinnedLeftover::Stays, bool* waits = nullptr);
// Adds one full-access entry for the local Users group to the DACL of what
// the handle (opened with READ_CONTROL | WRITE_DAC) names.
DWORD PinnedFolder_GrantUsersFullAccess(HANDLE object);
// True when the two paths name the same place: a final path of a handle
// ("\\?\C:\..." or "\\?\UNC\...") against a plain one, without regard to case.
bool PinnedFolder_SamePath(const std::wstring& finalPath, const std::wstring& expected);
// The handle's final path; empty when it cannot be read.
std::wstring PinnedFolder_FinalPath(HANDLE handle);
