#pragma once

#include "initext.h"

#include <string>
#include <vector>

// A key of a section read by TIniFile::ReadSection, as ReadString and
// ReadInteger give it: the default when the key is missing (or, for the
// integer, holds no 32-bit decimal number).
std::string IniPairs_ReadString(
    const TIniPairs& pairs, const std::string& key, const std::string& default_value);
int IniPairs_ReadInteger(const TIniPairs& pairs, const std::string& key, int default_value);

// A Windows private-profile file: "[Section]" lines open sections, values are
// "key=value" lines. Every call opens the file anew; nothing is cached here.
// ANSI strings throughout, whatever the file holds. Failures are results,
// never exceptions. A path of MAX_PATH characters or more reads as missing
// and is never written.
class TIniFile {
public:
    explicit TIniFile(const std::string& file_name);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return file_name_; }

    // The default when the file, section or key is missing.
    std::string ReadString(
        const std::string& section, const std::string& key, const std::string& default_value) const;
    // The default also when the value is no 32-bit decimal number.
    int ReadInteger(const std::string& section, const std::string& key, int default_value) const;
    // True only when the file holds the value afterwards. The value is
    // written into a copy in the same folder, which replaces the file only
    // when it holds the value and everything else unchanged; otherwise the
    // file stays as it was. False for a path longer than the profile API
    // takes, a missing folder, no access or a full disk.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    // Several values in one pass: the file is read once, changed in memory
    // (only the lines of those keys; every other byte stays), written once into
    // a copy in the same folder and put in its place, whatever its size; in
    // place when another program holds the file without delete sharing. True
    // only when the file holds every value afterwards; otherwise it stays as it
    // was, the reason the last error. A file that holds them all already is
    // left untouched. Read and written as the profile API does: a UTF-16 file
    // (with its mark) stays UTF-16 with every character of it, those the ANSI
    // code page lacks too; each line is cut at its first NUL byte, so the NULs
    // a power cut left go with the write. Scratch copies an earlier write
    // left in the folder by a crash are removed first.
    bool WriteValues(const std::vector<TIniValue>& values);
    // The first section of that name from one read of the file, read as
    // WriteValues reads it: empty when the file or the section is missing.
    TIniPairs ReadSection(const std::string& section) const;

private:
    std::string file_name_;
};
