#pragma once

#include <string>

// The quick-start guide: one PDF for every language, installed beside the
// program and opened from a copy in the settings folder.

constexpr char kGuideFileName[] = "ZEP_IREL_TERMINAL_QSG.pdf";

// The folder of the program file followed by the guide's name. The language
// code is not used: there is one guide for all languages.
std::string MainHelp_GuidePathInProgramDir(const std::string& languageCode);
// A file URL of any length for an ANSI path: backslashes become slashes and
// every ASCII character outside the unreserved ones, the slash and the drive
// colon is percent-encoded. Non-ASCII characters stay as they are: the shell
// decodes a file URL's escapes as bytes of the ANSI code page, so escaped
// UTF-8 names a file that does not exist (measured under Wine: error 2).
std::string MainHelp_PathToFileUrl(const std::string& path);
// Copies source over destination and returns the path to open: the copy, or
// the source itself when the copy failed (an older or planted copy is never
// opened); empty when the source does not exist.
std::string MainHelp_PrepareGuideCopy(const std::string& source, const std::string& destination);
// Opens a file through the shell as a file URL; false when the shell refused.
bool MainHelp_ShellOpenFile(const std::string& path);
// MANUAL: the guide copied into the settings folder and opened there.
void MainHelp_OpenGuide();
