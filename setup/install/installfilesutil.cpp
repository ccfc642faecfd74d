#include "installfilesutil.h"

#include "pinnedfileutil.h"
#include "sysfileutil.h"
#include "sysresutil.h"

#include <utility>

namespace {

const char kBinResType[] = "BINRES";

void Close(ScopedHandle& handle)
{
    ScopedHandle gone;
    std::swap(*gone.Receive(), *handle.Receive());
}

// Characters of "X:\" or "\\server\share\"; 0 for a folder without such a root.
size_t RootLength(const std::string& folder)
{
    if (folder.size() > 3 && folder[1] == ':' && folder[2] == '\\')
        return 3;
    if (folder.compare(0, 2, "\\\\") != 0)
        return 0;
    size_t share = folder.find('\\', 2);
    size_t end = share == std::string::npos ? share : folder.find('\\', share + 1);
    return end == std::string::npos ? 0 : end + 1;
}

bool IsStandingFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the chain starts: the deepest folder above the installation folder
// that stands, taken as it resolves like any root (the system's folders on
// the way are opened for traversal only, which is all an administrator may
// have on them), and the names below it, the installation folder last.
bool SplitAtStandingFolder(const std::string& folder, std::string* root, std::vector<std::string>* names)
{
    const size_t rootLength = RootLength(folder);
    if (!rootLength || rootLength >= folder.size())
        return false;
    for (std::string at = folder;;) {
        size_t cut = at.rfind('\\');
        if (cut == std::string::npos || cut + 1 < rootLength)
            return false;
        names->insert(names->begin(), at.substr(cut + 1));
        at.resize(cut + 1 <= rootLength ? rootLength : cut);
        if (at.size() == rootLength || IsStandingFolder(at)) {
            *root = at;
            return true;
        }
    }
}

} // namespace

struct InstallFileSet::File {
    std::string Name;
    // The new content until it takes the name.
    PinnedScratch New;
    // The new file is at its name. Its handle is not kept: a program that
    // reads the file once it stands there (without delete sharing) may.
    bool Placed = false;
    // A second name of the old file, made before the new one replaces it at
    // Name; no handle is kept, as the system replaces no file that is open.
    std::string Link;
    // The old file moved off its name, held from its move aside until it is
    // deleted or put back.
    ScopedHandle Old;
    std::string Aside;
};

InstallFileSet::InstallFileSet() = default;

InstallFileSet::~InstallFileSet()
{
    if (!Kept)
        Undo();
}

SetupStepResult InstallFileSet::Open(const std::string& folder)
{
    std::string root;
    std::vector<std::string> names;
    if (!SplitAtStandingFolder(folder, &root, &names))
        return ERROR_PATH_NOT_FOUND;
    if (DWORD error = Chain.Open(root, {}, false))
        return error;
    // The first folder the run makes, and each one below it, goes again on failure.
    Found = Chain.Depth();
    bool making = false;
    for (const std::string& name : names) {
        DWORD error = making ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : Chain.Descend(name, false);
        if (SysUtil_IsMissing(error)) {
            error = Chain.DescendNew(name, nullptr);
            if (!error)
                making = true;
            // Made by someone else meanwhile: it stood before this run's writes.
            else if (error == ERROR_ALREADY_EXISTS && !making)
                error = Chain.Descend(name, false);
        }
        if (error)
            return error;
        if (!making)
            Found = Chain.Depth();
    }
    // Policy: what an ended run left goes before this run writes; one that stays harms nothing.
    if (Found == Chain.Depth())
        PinnedFile_DeleteMatching(Chain, PinnedFile_IsScratchName, PinnedLeftover::GoesAtRestart);
    return 0;
}

SetupStepResult InstallFileSet::Write(const char* name, WORD id)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    DWORD size = 0;
    DWORD error = 0;
    const void* data
        = SysUtil_LoadResource(GetModuleHandleA(nullptr), kBinResType, MAKEINTRESOURCEA(id), &size, &error);
    if (!data)
        return error ? error : static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND);
    auto file = std::make_unique<File>();
    file->Name = name;
    // Dropped on failure, the scratch file goes with it.
    if ((error = PinnedFile_WriteScratch(
             Chain, std::string(static_cast<const char*>(data), size), FILE_ATTRIBUTE_ARCHIVE, &file->New)))
        return error;
    Files.push_back(std::move(file));
    return 0;
}

SetupStepResult InstallFileSet::MoveAside(File& file, ScopedHandle& old)
{
    std::string aside = PinnedFile_NewScratchName();
    if (aside.empty())
        return ERROR_INTERNAL_ERROR;
    // Named before the rename: a check that fails after it still leaves the file there.
    file.Aside = aside;
    std::swap(*file.Old.Receive(), *old.Receive());
    return PinnedFile_RenameTo(Chain, file.Old.Get(), aside);
}

SetupStepResult InstallFileSet::SetAside(size_t index)
{
    File& file = *Files[index];
    ScopedHandle old;
    // DELETE without delete sharing: a program that holds the old file is met here, before any name changed.
    DWORD error = PinnedFolder_OpenFileToMove(Chain, file.Name, DELETE | FILE_WRITE_ATTRIBUTES, &old);
    if (SysUtil_IsMissing(error))
        return 0;
    if (error)
        return error;
    std::string link = PinnedFile_NewScratchName();
    if (link.empty())
        return ERROR_INTERNAL_ERROR;
    if (!PinnedFile_LinkTo(Chain, old.Get(), link)) {
        file.Link = link;
        return 0;
    }
    // Policy: a volume without links (FAT) has the name missing from this
    // rename until the new file takes it.
    return MoveAside(file, old);
}

SetupStepResult InstallFileSet::PlaceNew(File& file)
{
    ScopedHandle placed;
    DWORD error = PinnedFile_PutInPlace(Chain, &file.New, file.Name, &placed);
    // From the rename on the file stands at its name, whatever the check after it gave.
    file.Placed = file.Placed || placed.IsValid();
    return error;
}

SetupStepResult InstallFileSet::Place(size_t index)
{
    File& file = *Files[index];
    DWORD error = PlaceNew(file);
    if (file.Placed || file.Link.empty() || !file.Aside.empty()
        || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
        return error;
    // Another program has the old file open or mapped (a mapped image can be
    // renamed, not replaced): the name is missing from this move until the
    // new file takes it.
    ScopedHandle old;
    if ((error = PinnedFolder_OpenFileToMove(Chain, file.Name, DELETE, &old)))
        return error;
    if ((error = MoveAside(file, old)))
        return error;
    return PlaceNew(file);
}

SetupStepResult InstallFileSet::PutInPlace()
{
    // Every old file gets its second name before any is replaced: a held one is met before anything changed.
    DWORD error = 0;
    for (size_t index = 0; !error && index < Files.size(); ++index)
        error = SetAside(index);
    for (size_t index = 0; !error && index < Files.size(); ++index)
        error = Place(index);
    if (error)
        PutBack();
    return error;
}

// A scratch name this run gave an old file; one that cannot go now (a
// program maps it) goes at the next restart, or with the next run's sweep.
void InstallFileSet::DeleteScratch(const std::string& name)
{
    if (!name.empty() && PinnedFile_DeleteName(Chain, name))
        PinnedFile_DeleteAtRestart(Chain, name);
}

void InstallFileSet::Keep()
{
    for (const std::unique_ptr<File>& file : Files) {
        Close(file->Old);
        DeleteScratch(file->Link);
        DeleteScratch(file->Aside);
    }
    Files.clear();
    Chain.Release();
    Kept = true;
}

// Policy: each step is tried whatever the one before gave; what cannot be
// put back stays where it is, no further harm done.
void InstallFileSet::PutBack()
{
    for (auto at = Files.rbegin(); at != Files.rend(); ++at) {
        File& file = **at;
        // The old file, where there is one, stands at its name.
        bool restored = true;
        if (!file.Aside.empty()) {
            // The old file takes its name again, over the new one.
            restored = !PinnedFile_RenameTo(Chain, file.Old.Get(), file.Name);
        } else if (file.Placed && !file.Link.empty()) {
            ScopedHandle old;
            restored = !PinnedFolder_OpenFileToMove(Chain, file.Link, DELETE, &old)
                && !PinnedFile_RenameTo(Chain, old.Get(), file.Name);
            if (restored)
                file.Link.clear();
        } else if (file.Placed) {
            // Nothing stood at the name before.
            PinnedFile_Delete(Chain, file.Name);
        }
        file.Placed = false;
        Close(file.Old);
        // Its other names go once it stands at its own; else they keep it.
        if (restored) {
            DeleteScratch(file.Link);
            file.Aside.clear();
        }
        file.Link.clear();
    }
}

void InstallFileSet::Undo()
{
    PutBack();
    // The scratch files go as their handles close, before their folder can.
    Files.clear();
    while (Chain.Depth() > Found) {
        if (Chain.DeleteDeepest())
            break;
    }
    Chain.Release();
}
