#include "inifiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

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

}  // namespace
