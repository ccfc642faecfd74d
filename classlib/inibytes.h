#pragma once

#include "initext.h"

#include <windows.h>

#include <string>
#include <vector>

// How a private-profile file's text is stored. The profile API reads a file
// that starts with a UTF-16 mark as UTF-16 and writes it back so; any other
// file is ANSI text (a UTF-8 mark stays part of the text: TIniText skips it),
// except UTF-16 saved without its mark, told by the NULs of its ASCII
// characters: read as UTF-16 and written back with its mark, so that the
// profile API reads it too.
enum class TIniEncoding { kAnsi, kUtf16Le, kUtf16Be };

// A file's bytes as the lines the profile API reads from them, every
// character kept: an ANSI file as its bytes, a UTF-16 one as UTF-8 (a unit
// without its pair as the three bytes UTF-8 would give it), so a rewrite
// loses nothing the ANSI code page lacks.
struct TIniDecoded {
    std::string Text;
    TIniEncoding Encoding = TIniEncoding::kAnsi;
    // False for a file led by an ASCII character in UTF-16 that is no sound
    // UTF-16 text: read as ANSI, its lines would lose their text in a rewrite.
    bool Editable = true;
};

// The code page of a decoded text: CP_ACP, or CP_UTF8 for UTF-16 files.
UINT IniBytes_CodePage(TIniEncoding encoding);

// Each line is cut at its first NUL, as the profile API reads it (measured
// under Wine: "A=1<NUL>X=5" reads A as 1 and no X; a NUL run before a
// header hides that header), so a file a power cut left with a tail of NULs
// reads and writes as its text before them. False only when memory runs out.
bool IniBytes_Decode(const std::string& bytes, TIniDecoded* decoded);
// A decoded text back in that encoding, with its mark for UTF-16. False, with
// ERROR_NO_UNICODE_TRANSLATION, for bytes that are no decoded text.
bool IniBytes_Encode(const std::string& text, TIniEncoding encoding, std::string* bytes);

// The settings of a file's bytes, in its own encoding, with ANSI names and
// values on the caller's side as the profile API's ANSI calls take them. One
// piece for the tray application's writes and the setup programs' alike.

// The value as GetPrivateProfileStringA gives it; characters the ANSI code
// page lacks read as "?".
std::string IniBytes_ReadString(const std::string& bytes, const std::string& section, const std::string& key,
    const std::string& default_value);
// The first section of that name, names and values as ReadString gives them.
TIniPairs IniBytes_ReadSection(const std::string& bytes, const std::string& section);
// The bytes with the values set as TIniText::SetValues sets them, every other
// character kept, in the file's encoding; *changed false (and *edited
// untouched) when the bytes read back every value already. False, the reason
// the last error, for a value that would not read back (ERROR_INVALID_PARAMETER),
// text that cannot be edited, a file that is not Editable included
// (ERROR_INVALID_DATA: the file stays as it is), ANSI text without UTF-16
// for it (ERROR_NO_UNICODE_TRANSLATION) or no memory.
bool IniBytes_SetValues(
    const std::string& bytes, const std::vector<TIniValue>& values, std::string* edited, bool* changed);
