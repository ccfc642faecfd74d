#pragma once

#include "scopedwin.h"
#include "setuptestkit.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// Drives RimoFolderSwapper.exe against a folder: between Go and Pause it
// swaps the folder for a link to the target as fast as it can.
class FolderSwapRace {
public:
    FolderSwapRace(const std::string& folder, const std::string& target);
    ~FolderSwapRace();
    FolderSwapRace(const FolderSwapRace&) = delete;
    FolderSwapRace& operator=(const FolderSwapRace&) = delete;

    bool Started() const { return Child && Child->Started(); }
    void Go();
    // True once every swap is undone and the swapper waits.
    bool Pause();
    // Ends the swapper: the number of swaps that put the link in place, -1 when unknown.
    int Finish();

private:
    ScopedHandle Run;
    ScopedHandle Idle;
    ScopedHandle Quit;
    std::unique_ptr<ChildProcess> Child;
};

// Calls visit with the path relative to the folder and the entry, for every
// entry below the folder, a folder before what it holds; a folder link is
// entered only when enterLinks.
using TreeVisit = std::function<void(const std::string& relative, const WIN32_FIND_DATAA& entry)>;
void VisitTree(const std::string& folder, bool enterLinks, const TreeVisit& visit);
// Every file below the folder with its content, folders as names ending in a backslash.
std::map<std::string, std::string> SnapshotTree(const std::string& folder);
// Can this test program make a link (TestLink) here?
bool CanMakeTestLinks(std::string* why);
