#pragma once

#include "pinnedfolderutil.h"

// The file operations of an elevated program in a held folder chain
// (pinnedfolderutil.h): each acts on a file of the chain's deepest folder
// through handles opened relative to it, never by a path, except the mark
// for the restart, which the system takes by path only.
// Results are Win32 error codes, 0 for success.

// Deletes a file (or a link, as a link) of the deepest folder through its
// handle; 0 when nothing is there. A read-only file is made writable first.
DWORD PinnedFile_Delete(const PinnedFolderChain& chain, const std::string& name);
// PinnedFile_Delete for one name of a file that may have others: that
// name alone goes, and the file's attributes stay as they are.
DWORD PinnedFile_DeleteName(const PinnedFolderChain& chain, const std::string& name);
// Marks a file of the deepest folder to be deleted at the next restart
// (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT): by its path, the only way
// the system offers, below the place the folder's handle showed.
DWORD PinnedFile_DeleteAtRestart(const PinnedFolderChain& chain, const std::string& name);
// Names of the scratch files PinnedFile_WriteAll makes beside the file it
// replaces (and PinnedFile_NewScratchName gives): this prefix, 32
// lower-case hex digits from the system's random generator, ".tmp". One
// that stays was left by a crash, or is mapped by a program.
constexpr wchar_t kPinnedFileScratchPrefix[] = L"~setup-";
bool PinnedFile_IsScratchName(const std::wstring& name);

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
    friend DWORD PinnedFile_WriteScratch(const PinnedFolderChain&, const std::string&, DWORD, PinnedScratch*);
    friend DWORD PinnedFile_PutInPlace(
        const PinnedFolderChain&, PinnedScratch*, const std::string&, ScopedHandle*);
    ScopedHandle File;
    std::wstring FileName;
};

// The two steps of PinnedFile_WriteAll. WriteScratch makes a new file of
// an unpredictable name relative to the held folder (create-new, no link
// followed), with the attributes given (hidden, system, not indexed and
// archive are kept), writes the content and flushes it to the disk.
// PutInPlace renames it over name through its handle, relative to the held
// folder, replacing what is there, and hands the handle (write, READ_CONTROL,
// WRITE_DAC) to *placed; the handle is checked to name the place.
DWORD PinnedFile_WriteScratch(
    const PinnedFolderChain& chain, const std::string& content, DWORD attributes, PinnedScratch* scratch);
DWORD PinnedFile_PutInPlace(
    const PinnedFolderChain& chain, PinnedScratch* scratch, const std::string& name, ScopedHandle* placed);
// Replaces the file name of the deepest folder (made when missing) with
// content so that a crash or a power cut at any point leaves the old file or
// the new one, whole: the new text goes to a scratch file that then takes
// the name. A file that another program holds open without delete sharing
// cannot be replaced so: it keeps its old content, the result is the
// refusal (ERROR_SHARING_VIOLATION or ERROR_ACCESS_DENIED) and no scratch
// file stays. On success *written holds the file's handle (write,
// READ_CONTROL, WRITE_DAC). The new file gets the folder's inheritable entries.
DWORD PinnedFile_WriteAll(const PinnedFolderChain& chain, const std::string& name, const std::string& content,
    DWORD attributes, ScopedHandle* written);

// Gives the open file name as a second name (a hard link) in the deepest
// folder through the handles alone; ERROR_ALREADY_EXISTS when the name is
// taken, the volume's refusal where it makes no links.
DWORD PinnedFile_LinkTo(const PinnedFolderChain& chain, HANDLE file, const std::string& name);
// Renames the open file (opened with DELETE) to name in the deepest folder
// through the handles alone, replacing what stands there, as PutInPlace
// does; the handle is then checked to name the place.
DWORD PinnedFile_RenameTo(const PinnedFolderChain& chain, HANDLE file, const std::string& name);
// A new name of the kind PinnedFile_WriteScratch gives its files; empty
// when the system's random generator fails.
std::string PinnedFile_NewScratchName();

// The names in the deepest folder, read through its handle ("." and ".."
// left out).
DWORD PinnedFile_ListNames(const PinnedFolderChain& chain, std::vector<std::wstring>* names);
// What becomes of a file the sweep cannot delete now (another program maps it).
enum class PinnedLeftover { Stays, GoesAtRestart };
// Deletes every file of the deepest folder whose name matches, each through
// its own handle, one name of a file with others too (PinnedFile_DeleteName).
// Every one is tried; the first error. With GoesAtRestart one that stays is
// marked (PinnedFile_DeleteAtRestart), and *waits (when given) says so.
DWORD PinnedFile_DeleteMatching(const PinnedFolderChain& chain, bool (*matches)(const std::wstring& name),
    PinnedLeftover leftover = PinnedLeftover::Stays, bool* waits = nullptr);
// Adds one full-access entry for the local Users group to the DACL of what
// the handle (opened with READ_CONTROL | WRITE_DAC) names.
DWORD PinnedFile_GrantUsersFullAccess(HANDLE object);
