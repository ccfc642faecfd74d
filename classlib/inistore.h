#pragma once

#include <string>

// The whole file in one read. A missing file is empty bytes with *exists
// false; any other failure is false with the reason as the last error, so a
// file that cannot be read is never taken for an empty one and overwritten.
bool IniStore_Read(const std::string& path, std::string* bytes, bool* exists);

// The file holds exactly these bytes afterwards, or stays as it was, the
// reason the last error. They are written into a scratch copy in the same
// folder (GetTempFileNameA's "iniXXXX.tmp"), flushed and renamed over the
// file, so a crash leaves the old file or the new one. When the rename is
// refused because another program holds the file without delete sharing (as
// the profile API, which writes in place, is not), the copy is deleted and
// they are written in place through one handle, the old bytes and size put
// back when that write fails.
bool IniStore_Replace(const std::string& path, const std::string& bytes);

// A name of the scratch copies above: "ini", one to four hex digits, ".tmp",
// in any letter case.
bool IniStore_IsScratchName(const std::string& name);

// Removes the scratch copies that writes of the file cut short (a crash, a
// power cut) left in its folder. Only plain files of that name, closed (opened for delete
// without sharing) and not written for a minute: a live writer holds its
// copy open while it writes and renames it within moments. The number removed.
int IniStore_RemoveStaleScratch(const std::string& path);
