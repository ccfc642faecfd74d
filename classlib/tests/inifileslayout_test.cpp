// A write changes the lines of its keys and adds lines for new ones, in the
// profile API's layout; every other byte of the file stays as it was.
#include "inifiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the file in binary mode so CR and LF reach the comparison untranslated. A file that cannot
// be opened gives an empty string.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(IniFileLayout, OnlyTheWrittenKeysLinesChange) {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  // The process id in the name keeps two test runs at the same time from sharing one file.
  const std::string path =
      std::string(folder) + "rimo-inilayout-" + std::to_string(GetCurrentProcessId()) + ".ini";
  const struct {
    const char* what;
    std::string before;
    std::vector<TIniValue> values;
    std::string after;
  } cases[] = {
      {"a value changed, blanks and blank lines elsewhere kept",
       "[A]\r\nx = 1\r\ny=2\r\n\r\n[B]\r\n  z  =  3 \r\n",
       {{"A", "y", "5"}},
       "[A]\r\nx = 1\r\ny=5\r\n\r\n[B]\r\n  z  =  3 \r\n"},
      {"the key in the file's spelling",
       "[A]\r\nLedCount1=15\r\n", {{"a", "LEDCOUNT1", "9"}}, "[A]\r\nLedCount1=9\r\n"},
      {"a new key after the section's last line, before its blank line",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", {{"A", "n", "3"}},
       "[A]\r\nx=1\r\nn=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"a new section after a last line without its break",
       "[A]\r\nx=1", {{"C", "k", "v"}, {"C", "j", "w"}}, "[A]\r\nx=1\r\n[C]\r\nk=v\r\nj=w\r\n"},
      {"lines broken by LF alone keep it",
       "[A]\nx=1\n;note\n[B]\ny=2\n", {{"A", "x", "7"}, {"B", "y", "8"}},
       "[A]\nx=7\n;note\n[B]\ny=8\n"},
      {"the first of two sections of a name, as the profile API reads it",
       "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", {{"A", "k", "3"}}, "[A]\r\nk=3\r\n[A]\r\nk=2\r\n"},
      {"a value already held that way leaves the line",
       "[A]\r\nk = \"7\"\r\nm=1\r\n", {{"A", "k", "7"}, {"A", "m", "2"}},
       "[A]\r\nk = \"7\"\r\nm=2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Binary mode matters here: a text stream would turn each "\n" into CRLF, and the LF-only case
    // could not be set up. Each case truncates the file and writes it again, so no case sees
    // another's bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
    TIniFile ini(path);
    // GetLastError is streamed so that a failed write reports the platform's error code next to
    // the case name.
    ASSERT_TRUE(ini.WriteValues(c.values)) << GetLastError();
    EXPECT_EQ(Contents(path), c.after);
    // Every value must read back as written. This includes keys given in another case, such as
    // "a"/"LEDCOUNT1", and the value whose line kept its quotes.
    for (const TIniValue& v : c.values)
      EXPECT_EQ(ini.ReadString(v.Section, v.Key, "<none>"), v.Value) << v.Key;
  }
  DeleteFileA(path.c_str());
}

}  // namespace
