#pragma once

#include "pinnedfolderutil.h"
#include "setupstepresult.h"

#include <memory>
#include <string>
#include <vector>

// The payload files of one install run, written so that a run that fails
// leaves the installation folder as it found it, and a run ended at any
// moment leaves every name standing that the entry or a shortcut names.
// Each new file goes to a scratch file beside the old one; once all are
// written, each old file gets a second name (a hard link) and then the new
// one replaces it at its name, so that a name is never missing. Until the
// run keeps them, a failure (or the set's end) puts the old files back,
// deletes the new ones and removes the folders the run made. Everything acts
// through the handles of the folder chain held from the deepest folder above
// that stood (the root, taken as it resolves), never by path.
class InstallFileSet {
public:
    InstallFileSet();
    ~InstallFileSet();
    InstallFileSet(const InstallFileSet&) = delete;
    InstallFileSet& operator=(const InstallFileSet&) = delete;

    // Holds the folder, making it and the missing ones above it; a link at
    // the folder is refused (kPinnedFolderLinkRefused). The scratch files an
    // ended run left in a folder that stood go now, or at the next restart
    // where another program still maps one.
    SetupStepResult Open(const std::string& folder);
    // 1223 when cancelled; else the "BINRES" resource id written whole to a
    // scratch file that is to become name.
    SetupStepResult Write(const char* name, WORD id);
    // SetAside for every file, then Place for every file; on failure the
    // folder is as it was before and the error is returned.
    SetupStepResult PutInPlace();
    // The steps of PutInPlace, for the file written index-th. SetAside gives
    // the old file (if any) a second name, or moves it aside where the volume
    // makes no links; a program that holds it without delete sharing refuses
    // it here. Place puts the new file at the name over the old one; an old
    // file that another program has open or mapped, which can be renamed but
    // not replaced, is moved aside first.
    size_t Count() const { return Files.size(); }
    SetupStepResult SetAside(size_t index);
    SetupStepResult Place(size_t index);
    // The new files stay and the old ones are deleted, or marked to be
    // deleted at the next restart where another program still maps one;
    // nothing is undone after.
    void Keep();

private:
    struct File;
    SetupStepResult MoveAside(File& file, ScopedHandle& old);
    SetupStepResult PlaceNew(File& file);
    void PutBack();
    void Undo();
    void DeleteScratch(const std::string& name);

    PinnedFolderChain Chain;
    // Levels of the chain that stood before the run; those below were made by it.
    size_t Found = 0;
    std::vector<std::unique_ptr<File>> Files;
    bool Kept = false;
};
