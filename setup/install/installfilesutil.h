#pragma once

#include "pinnedfolderutil.h"
#include "setupstepresult.h"

#include <memory>
#include <string>
#include <vector>

// The payload files of one install run, written so that a run that fails
// leaves the installation folder as it found it. Each new file goes to a
// scratch file beside the old one; only once all are written are the old
// files moved aside and the new ones given their names. Until the run keeps
// them, a failure (or the set's end) puts the old files back, deletes the new
// ones and removes the folders the run made. Everything acts through the
// handles of the folder chain held from the deepest folder above that stood
// (the root, taken as it resolves), never by path.
class InstallFileSet {
public:
    InstallFileSet();
    ~InstallFileSet();
    InstallFileSet(const InstallFileSet&) = delete;
    InstallFileSet& operator=(const InstallFileSet&) = delete;

    // Holds the folder, making it and the missing ones above it; a link at
    // the folder is refused (kPinnedFolderLinkRefused).
    SetupStepResult Open(const std::string& folder);
    // 1223 when cancelled; else the "BINRES" resource id written whole to a
    // scratch file that is to become name.
    SetupStepResult Write(const char* name, WORD id);
    // Every old file aside, every new one at its name; on failure the folder
    // is as it was before and the error is returned.
    SetupStepResult PutInPlace();
    // The new files stay and the old ones are deleted; nothing is undone after.
    void Keep();

private:
    struct File;
    SetupStepResult MoveAside(File& file);
    void PutBack();
    void Undo();

    PinnedFolderChain Chain;
    // Levels of the chain that stood before the run; those below were made by it.
    size_t Found = 0;
    std::vector<std::unique_ptr<File>> Files;
    bool Kept = false;
};
