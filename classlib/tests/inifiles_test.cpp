#include "inifiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string TempIni(const char* name) {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + name;
  DeleteFileA(path.c_str());
  return path;
}

TEST(IniFile, WritesAndReadsBackValues) {
  std::string path = TempIni("rimo-inifile-rw.ini");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("General", "Lang", "none"), "none") << "no file yet";
  EXPECT_EQ(ini.ReadInteger("General", "Brightness", 100), 100);
  ASSERT_TRUE(ini.WriteString("General", "Lang", "DEU"));
  ASSERT_TRUE(ini.WriteInteger("General", "Brightness", -35));
  ASSERT_TRUE(ini.WriteString("\\\\?\\device\\path", "IsStart", "TRUE"));
  std::string longValue(5000, 'v');
  ASSERT_TRUE(ini.WriteString("General", "Long", longValue));

  TIniFile again(path);
  EXPECT_EQ(again.ReadString("General", "Lang", ""), "DEU");
  EXPECT_EQ(again.ReadInteger("General", "Brightness", 0), -35);
  EXPECT_EQ(again.ReadString("\\\\?\\device\\path", "IsStart", ""), "TRUE");
  EXPECT_EQ(again.ReadString("General", "Long", ""), longValue);
  EXPECT_EQ(again.ReadString("General", "Missing", "dflt "), "dflt ")
      << "the default comes back as given";
  DeleteFileA(path.c_str());
}

TEST(IniFile, IntegersFallBackOnNonNumbers) {
  std::string path = TempIni("rimo-inifile-int.ini");
  {
    std::ofstream file(path, std::ios::binary);
    file << "[N]\r\na=42\r\nb= 7 \r\nc=12x\r\nd=\r\ne=99999999999\r\nf=-2147483648\r\n";
  }
  TIniFile ini(path);
  struct Case {
    const char* key;
    int expected;
  };
  for (const Case& c : {Case{"a", 42}, Case{"b", 7}, Case{"c", -1}, Case{"d", -1},
                        Case{"e", -1}, Case{"f", -2147483647 - 1}, Case{"none", -1}})
    EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expected) << c.key;
  DeleteFileA(path.c_str());
}

TEST(IniFile, WriteIntoAMissingFolderFails) {
  std::string path = TempIni("rimo-no-such-folder\\x.ini");
  TIniFile ini(path);
  EXPECT_FALSE(ini.WriteString("S", "k", "v"));
  EXPECT_FALSE(ini.WriteInteger("S", "k", 1));
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

class IniFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // One of its own per run: what an earlier run left cannot mislead.
    folder_ = TempIni(("rimo-inifile-folder-" + std::to_string(GetCurrentProcessId())).c_str());
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::string& name : Listing(folder_))
      DeleteFileA((folder_ + "\\" + name).c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  std::string Path(const char* name) const { return folder_ + "\\" + name; }
  std::string folder_;
};

// The profile API answers TRUE for these and stores something else.
TEST_F(IniFolder, WritesThatDoNotReadBackFailAndLeaveTheFile) {
  const std::string path = Path("t.ini");
  const std::string original =
      "[General]\r\nLang=ENG\r\nBrightness=50\r\n[PIPE\\dev#1]\r\nIsStart=TRUE\r\n";
  struct Case {
    const char* what;
    std::string key, value;
  } cases[] = {
      {"line break in the value", "Lang", "DEU\r\n[General]\r\nBrightness=0"},
      {"equals sign in the key", "a=b", "c"},
      {"blanks around the value", "Lang", " DEU "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << original;
    }
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("General", c.key, c.value));
    EXPECT_EQ(Contents(path), original);
  }
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"t.ini"})
      << "no copy is left behind";
}

TEST_F(IniFolder, WriteReplacesTheFileAndKeepsEverythingElse) {
  const std::string path = Path("t.ini");
  {
    std::ofstream file(path, std::ios::binary);
    file << "[General]\r\nLang=ENG\r\nBrightness=50\r\n[Other]\r\nx=1\r\n";
  }
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteString("General", "Lang", "DEU"));
  ASSERT_TRUE(ini.WriteInteger("New", "n", 7));
  EXPECT_EQ(ini.ReadString("General", "Lang", ""), "DEU");
  EXPECT_EQ(ini.ReadInteger("General", "Brightness", 0), 50);
  EXPECT_EQ(ini.ReadString("Other", "x", ""), "1");
  EXPECT_EQ(ini.ReadInteger("New", "n", 0), 7);
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"t.ini"});
}

// Longer than MAX_PATH the ANSI profile API cuts the name and writes
// elsewhere; nothing may be written, here or in the working folder.
TEST_F(IniFolder, PathLongerThanTheApiTakesIsRefused) {
  char working[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, working), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  const std::string path = folder_ + "\\" + std::string(300, 'n') + ".ini";
  TIniFile ini(path);
  EXPECT_FALSE(ini.WriteString("S", "k", "v"));
  EXPECT_FALSE(ini.WriteInteger("S", "k", 1));
  EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt");
  SetCurrentDirectoryA(working);
  EXPECT_TRUE(Listing(folder_).empty());
}

}  // namespace
