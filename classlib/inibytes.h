#pragma once

#include <string>

// How a private-profile file's text is stored. The profile API reads a file
// that starts with a UTF-16 mark as UTF-16 and writes it back so; any other
// file is ANSI text (a UTF-8 mark stays part of the text: TIniText skips it).
enum class TIniEncoding { kAnsi, kUtf16Le, kUtf16Be };

// A file's bytes as the ANSI lines the profile API reads from them.
struct TIniDecoded {
  std::string Text;
  TIniEncoding Encoding = TIniEncoding::kAnsi;
  // False when UTF-16 text holds characters the ANSI code page cannot hold:
  // written back through ANSI they would be lost.
  bool Exact = true;
};

// Each line is cut at its first NUL, as the profile API reads it (measured
// under Wine: "A=1<NUL>X=5" reads A as 1 and no X; a NUL run before a
// header hides that header), so a file a power cut left with a tail of NULs
// reads and writes as its text before them. False only when memory runs out.
bool IniBytes_Decode(const std::string& bytes, TIniDecoded* decoded);
// The text in that encoding, with its mark for UTF-16. False, with
// ERROR_NO_UNICODE_TRANSLATION, for bytes the ANSI code page does not map.
bool IniBytes_Encode(const std::string& text, TIniEncoding encoding, std::string* bytes);
