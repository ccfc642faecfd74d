#pragma once

#include <string>

// The folders of the uninstaller's self-deleting batch: each made new below
// the common data folder (or, where the batch cannot name that folder's
// path, below the system's temporary folder) with a random name and an
// administrators-only access list, holding the batch file alone.

constexpr wchar_t kBatchFolderPrefix[] = L"RIMO-Uninstall-";
constexpr char kBatchFileName[] = "RIMO Delete Files.bat";
// The run-once value that names a batch waiting for the next Windows start.
constexpr char kRunOnceValueName[] = "RIMO";

// The prefix and 16 lower-case hex digits.
bool BatchFolder_IsName(const std::wstring& name);
// {Windows}\Temp, the system's own temporary folder; empty when unknown.
std::wstring BatchFolder_FallbackParent();
// Removes the batch folders an ended uninstall left (one ended after its
// batch was written and before it was started or registered), below both
// parents, each through the held parent, never through a link: its batch
// file (a file of one name only) and then the folder, when nothing else is
// in it. Left alone: the folder the run-once value names (its batch runs at
// the next start) and a folder or batch file that another program holds
// (a running batch, its helper, a scanner), which a later run takes.
void BatchFolder_SweepLeftovers();
