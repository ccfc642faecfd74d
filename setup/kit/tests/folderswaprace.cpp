/*
 * Drives the RimoFolderSwapper.exe helper through three manual-reset named events whose names
 * carry this process's id, so two test runs at once never share them. Go sets the run event. Pause
 * clears it and waits until the helper signals idle. Finish clears run, sets quit and takes the
 * helper's exit code as the swap count. The file also walks a folder tree depth-first for
 * snapshots and checks once whether this platform can make links that show as reparse points.
 */
#include "folderswaprace.h"

#include "testfolder.h"
#include "testlink.h"

namespace {

constexpr DWORD kPauseWaitMs = 10000;
constexpr DWORD kQuitWaitMs = 10000;

HANDLE NamedEvent(const std::string& name)
{
    // Manual reset (TRUE), not signalled at first: an event stays set until the code here clears
    // it, so one SetEvent is seen by every wait that follows.
    return CreateEventA(nullptr, TRUE, FALSE, name.c_str());
}

void VisitBelow(const std::string& folder, const std::string& prefix, bool enterLinks, const TreeVisit& visit)
{
    WIN32_FIND_DATAA found;
    // A missing or unreadable folder gives no entries at all, not an error.
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        // The visit comes before the descent, so a folder always comes before what it holds.
        visit(prefix + name, found);
        bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // Only a reparse-point folder is skipped when enterLinks is false; plain folders are
        // always entered.
        if (isFolder && (enterLinks || !isLink))
            VisitBelow(folder + "\\" + name, prefix + name + "\\", enterLinks, visit);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace

FolderSwapRace::FolderSwapRace(const std::string& folder, const std::string& target)
{
    std::string events = "RimoFolderSwapper." + std::to_string(GetCurrentProcessId());
    *Run.Receive() = NamedEvent(events + ".run");
    *Idle.Receive() = NamedEvent(events + ".idle");
    *Quit.Receive() = NamedEvent(events + ".quit");
    // If any event cannot be made, Child stays null, Started() is false and Finish returns -1.
    if (Run.IsValid() && Idle.IsValid() && Quit.IsValid())
        Child = std::make_unique<ChildProcess>(
            "RimoFolderSwapper.exe", "\"" + folder + "\" \"" + target + "\" " + events);
}

FolderSwapRace::~FolderSwapRace()
{
    Finish();
}

void FolderSwapRace::Go()
{
    SetEvent(Run.Get());
}

bool FolderSwapRace::Pause()
{
    // Run is cleared before Idle is reset, so the helper starts no new swap while this code waits
    // for its idle signal.
    ResetEvent(Run.Get());
    // The swapper sets it again only after it undid its last swap.
    ResetEvent(Idle.Get());
    return WaitForSingleObject(Idle.Get(), kPauseWaitMs) == WAIT_OBJECT_0;
}

int FolderSwapRace::Finish()
{
    if (!Started())
        return -1;
    ResetEvent(Run.Get());
    SetEvent(Quit.Get());
    // The helper's exit code is taken as the swap count; resetting Child makes a second Finish,
    // such as the one in the destructor, return -1.
    int swaps = Child->WaitExit(kQuitWaitMs);
    Child.reset();
    return swaps;
}

void VisitTree(const std::string& folder, bool enterLinks, const TreeVisit& visit)
{
    VisitBelow(folder, "", enterLinks, visit);
}

std::map<std::string, std::string> SnapshotTree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    // enterLinks is true, so anything made behind a folder link shows up in the snapshot.
    VisitTree(folder, true, [&](const std::string& relative, const WIN32_FIND_DATAA& entry) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            tree[relative + "\\"] = "";
        else
            tree[relative] = ReadTestFile(folder + "\\" + relative);
    });
    return tree;
}

bool CanMakeTestLinks(std::string* why)
{
    TestFolder folder;
    CreateDirectoryA(folder.Path("target").c_str(), nullptr);
    TestLink link(folder.Path("target"), folder.Path("link"));
    if (!link.Made()) {
        *why = "no link can be made here (" + std::to_string(link.Error) + ")";
        return false;
    }
    DWORD attributes = GetFileAttributesA(folder.Path("link").c_str());
    // A link that was made but does not show as a reparse point would let link checks pass for the
    // wrong reason, so it counts as no link.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        *why = "the platform shows the folder link as no reparse point";
        return false;
    }
    return true;
}
