#pragma once

#include <string>

// The text of a private-profile (ini) file held in memory, read and edited
// as the profile API reads and edits the file, for a program that must not
// hand the file's path to that API. ANSI text; names are matched without
// regard to letter case and with the spaces around them trimmed; only the
// first section of a name counts, and its first line of a key.

// The value as GetPrivateProfileStringA gives it: spaces around it trimmed,
// one pair of enclosing quotes dropped; the default when the section or the
// key is missing or the key's line holds no "=".
std::string IniText_ReadString(const std::string& text, const std::string& section, const std::string& key,
                               const std::string& defaultValue);

// Sets one value as WritePrivateProfileStringA does, every other byte kept:
// the key's line becomes "key=value" (in the key's own spelling), a missing
// key is added after the last line of its section, a missing section is
// added as "[section]" and "key=value" at the end; added lines end in CRLF.
// A stored value equal to the new one leaves the text as it is. False, with
// the text untouched, for names or a value that would not read back (empty
// names, line breaks, "=" in the key, enclosing quotes or outer spaces in the
// value), for UTF-16 text, and when memory runs out.
bool IniText_WriteString(const std::string& text, const std::string& section, const std::string& key,
                         const std::string& value, std::string* edited);
