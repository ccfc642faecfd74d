/*
 * Checks how terminal settings are stored in real INI files through the Win32 profile functions,
 * with one section name shared by every test. The fixture makes a folder under the temporary path
 * named after the process, deletes any Terminal.ini and RIMO.ini left there, and fills a settings
 * record with the defaults. Plant writes one raw key into Terminal.ini, Read loads the record from
 * it, and Stored returns a key's raw text. The tests cover a full write and read back, a missing
 * file, out-of-range or unreadable values, LED map texts, and the IsStart key, which only RIMO.ini
 * holds.
 */
#include "irelterminalini.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Field by field: the records have padding.
void ExpectSameSettings(const TerminalSettings& a, const TerminalSettings& b)
{
    EXPECT_EQ(a.IsStart, b.IsStart);
    EXPECT_EQ(a.LogoEffect, b.LogoEffect);
    EXPECT_EQ(a.LogoColor, b.LogoColor);
    EXPECT_EQ(a.Monitor, b.Monitor);
    EXPECT_EQ(a.StripLeft, b.StripLeft);
    EXPECT_EQ(a.StripTop, b.StripTop);
    EXPECT_EQ(a.StripRight, b.StripRight);
    EXPECT_EQ(a.StripBottom, b.StripBottom);
    // LedMap is compared with memcmp over the whole array, so every bit of the map counts, not
    // only the LEDs below LedCount.
    for (int h = 0; h < IrelTerminal_HeaderCount; ++h) {
        EXPECT_EQ(a.Headers[h].LedCount, b.Headers[h].LedCount) << "header " << h;
        EXPECT_EQ(a.Headers[h].Reverse, b.Headers[h].Reverse) << "header " << h;
        EXPECT_EQ(std::memcmp(a.Headers[h].LedMap, b.Headers[h].LedMap, sizeof a.Headers[h].LedMap), 0)
            << "header " << h;
    }
}

const char Section[] = "PIPE\\HID#VID_3A5C&PID_0E21#1#{4D1E55B2-F16F-11CF-88CB-001111000030}";

// A Terminal.ini and a RIMO.ini of their own in a fresh temporary folder.
class TerminalIniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The process id in the folder name keeps runs in different processes apart;
        // CreateDirectoryA failing on a folder that already exists is not checked.
        Folder = std::string(temp) + "terminalini." + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(Folder.c_str(), nullptr);
        File = Folder + "\\Terminal.ini";
        MainFile = Folder + "\\RIMO.ini";
        // Files left in the folder by an earlier run are deleted, so every test starts with
        // neither file.
        DeleteFileA(File.c_str());
        DeleteFileA(MainFile.c_str());
        IrelTerminal_SettingsInit(Settings);
    }
    void TearDown() override
    {
        DeleteFileA(File.c_str());
        DeleteFileA(MainFile.c_str());
        RemoveDirectoryA(Folder.c_str());
    }

    std::string Stored(const char* key) const
    {
        char value[256] = {};
        // The "<missing>" default tells a key that is absent from one stored as empty.
        GetPrivateProfileStringA(Section, key, "<missing>", value, sizeof value, File.c_str());
        return value;
    }
    void Plant(const char* key, const char* value) const
    {
        // WritePrivateProfileStringA creates the file when it does not exist, so planting after a
        // delete leaves a file holding only that key.
        ASSERT_TRUE(WritePrivateProfileStringA(Section, key, value, File.c_str()));
    }
    void Read() { IrelTerminal_ReadSettingsFile(File.c_str(), Settings, Section); }

    std::string Folder, File, MainFile;
    TerminalSettings Settings;
};

TEST_F(TerminalIniFile, EveryKeyIsWrittenAndReadBack)
{
    Settings.LogoEffect = 1;
    Settings.LogoColor = 11;
    Settings.Monitor = 6;
    Settings.StripLeft = 3;
    Settings.StripTop = 2;
    Settings.StripRight = 1;
    Settings.StripBottom = 0;
    // Header h gets 20 * h + 5 LEDs (5, 25, 45, 65), reverse on odd headers, and only LED h and
    // LED 95 on.
    for (int h = 0; h < 4; ++h) {
        Settings.Headers[h].LedCount = 20 * h + 5;
        Settings.Headers[h].Reverse = h % 2 == 1;
        IrelTerminal_LedMapClearAll(Settings.Headers[h]);
        IrelTerminal_LedMapSet(Settings.Headers[h], h);
        IrelTerminal_LedMapSet(Settings.Headers[h], 95);
    }
    IrelTerminal_WriteSettingsFile(File.c_str(), Settings, Section);

    const struct {
        const char* Key;
        const char* Value;
    } stored[] = {
        { "LogoEffect", "1" },
        { "LogoColor", "11" },
        { "Monitor", "6" },
        { "StripLeft", "3" },
        { "StripTop", "2" },
        { "StripRight", "1" },
        { "StripBottom", "0" },
        { "LedCount1", "5" },
        { "LedCount4", "65" },
        { "LedReverse1", "FALSE" },
        { "LedReverse2", "TRUE" },
        { "LedMap1", "010000000000000000000080" },
        { "LedMap4", "080000000000000000000080" },
    };
    // Key numbers count headers from 1. Header 0 has LED 0 (bit 0 of byte 0, 01) and LED 95 (bit 7
    // of byte 11, 80), so its map is 01, ten 00 bytes, then 80. Header 3's LED 3 makes its byte 0
    // equal to 08.
    for (const auto& s : stored)
        EXPECT_EQ(Stored(s.Key), s.Value) << s.Key;

    TerminalSettings back;
    // back starts from the defaults, so it can only match Settings through what the file holds.
    IrelTerminal_SettingsInit(back);
    IrelTerminal_ReadSettingsFile(File.c_str(), back, Section);
    Settings.IsStart = false; // it lives in RIMO.ini
    ExpectSameSettings(back, Settings);
}

TEST_F(TerminalIniFile, MissingFileKeepsTheDefaults)
{
    // IsStart is set to true on both sides, which shows that reading Terminal.ini does not touch
    // it.
    Settings.IsStart = true;
    // A changed byte in header 2's map shows whether the read touches a map that the file lacks.
    Settings.Headers[2].LedMap[0] = 0x0F;
    Read();
    TerminalSettings defaults;
    IrelTerminal_SettingsInit(defaults);
    defaults.IsStart = true;
    defaults.Headers[2].LedMap[0] = 0x0F; // a missing map leaves the map in memory
    ExpectSameSettings(Settings, defaults);
}

TEST_F(TerminalIniFile, HostileValuesAreCorrectedOnReading)
{
    const struct {
        const char* Key;
        const char* Value;
        int32_t TerminalSettings::*Field;
        int32_t Kept;
    } cases[] = {
        { "LogoEffect", "4", &TerminalSettings::LogoEffect, 2 },
        { "LogoColor", "12", &TerminalSettings::LogoColor, 0 },
        { "Monitor", "-1", &TerminalSettings::Monitor, 0 },
        { "StripLeft", "99999999999", &TerminalSettings::StripLeft, 0 },
        { "StripTop", "7", &TerminalSettings::StripTop, 1 },
        { "StripRight", "two", &TerminalSettings::StripRight, 2 },
        { "StripBottom", "", &TerminalSettings::StripBottom, 3 },
    };
    // Each case starts from a file holding one key and from the defaults. A value that is out of
    // range, not a number, empty or too big for int32 leaves the field at its default, so
    // StripLeft=99999999999 keeps 0 and StripTop=7 keeps 1.
    for (const auto& c : cases) {
        DeleteFileA(File.c_str());
        Plant(c.Key, c.Value);
        IrelTerminal_SettingsInit(Settings);
        Read();
        EXPECT_EQ(Settings.*c.Field, c.Kept) << c.Key << "=" << c.Value;
    }

    const struct {
        const char* Value;
        int32_t Kept;
    } counts[] = { { "120", 90 }, { "-5", 0 }, { "90", 90 }, { "0", 0 }, { "abc", 15 }, { "", 15 },
        { "2147483647", 90 } };
    // Counts are clamped rather than reset: 120 becomes 90 and -5 becomes 0. The record is not
    // re-initialised between cases, yet "abc" read right after "0" gives 15, so an unreadable or
    // empty count becomes 15 instead of keeping what the record held.
    for (const auto& c : counts) {
        DeleteFileA(File.c_str());
        Plant("LedCount3", c.Value);
        Read();
        EXPECT_EQ(Settings.Headers[2].LedCount, c.Kept) << "LedCount3=" << c.Value;
    }
}

TEST_F(TerminalIniFile, LedMapsFromTheFile)
{
    const struct {
        const char* Value;
        bool Taken;
        uint8_t Byte0, Byte10, Byte11;
    } cases[] = {
        { "0000000000000000000000000000000000000000FF00", false, 0x3C, 0x3C, 0x3C },
        { "0000000000000000000000FF00", false, 0x3C, 0x3C, 0x3C },
        { "00000000000000000000FF00", true, 0x00, 0xFF, 0x00 },
        { "ffffffffffffffffffffffff", true, 0xFF, 0xFF, 0xFF },
        { "FF7F", false, 0x3C, 0x3C, 0x3C },
        { "FF7F00000000000000000", false, 0x3C, 0x3C, 0x3C }, // truncated
        { "", false, 0x3C, 0x3C, 0x3C },
        { "Z0000000000000000000000z", true, 0xF0, 0x00, 0xFF },
    };
    // Only a 24-character value is taken. Any longer or shorter value, and the empty one, leaves
    // the map alone. A bad high digit (Z) gives F0 for byte 0, and a bad low digit in the last
    // pair (0z) gives FF.
    for (const auto& c : cases) {
        DeleteFileA(File.c_str());
        Plant("LedMap2", c.Value);
        // The map is filled with 0x3C before each read, so a value that is not taken shows as 3C
        // in all three checked bytes.
        std::memset(Settings.Headers[1].LedMap, 0x3C, sizeof Settings.Headers[1].LedMap);
        Read();
        const HeaderSettings& h = Settings.Headers[1];
        EXPECT_EQ(h.LedMap[0], c.Byte0) << c.Value;
        EXPECT_EQ(h.LedMap[10], c.Byte10) << c.Value;
        EXPECT_EQ(h.LedMap[11], c.Byte11) << c.Value;
    }

    // 20 zeros, FF, 00: LEDs 80 to 87 on; lower case is written back upper case.
    DeleteFileA(File.c_str());
    Plant("LedMap1", "00000000000000000000ff00");
    Read();
    for (int led = 0; led < 96; ++led) {
        // LED n is bit n % 8 of byte n / 8, so byte 10 holding FF lights LEDs 80 to 87.
        EXPECT_EQ(IrelTerminal_LedMapTest(Settings.Headers[0], led), led >= 80 && led < 88) << led;
    }
    IrelTerminal_WriteSettingsFile(File.c_str(), Settings, Section);
    EXPECT_EQ(Stored("LedMap1"), "00000000000000000000FF00");
}

TEST_F(TerminalIniFile, IsStartInTheMainFile)
{
    const struct {
        const char* Stored;
        bool Read;
    } cases[] = { { "TRUE", true }, { "true", true }, { "False", false }, { "1", false }, { "yes", false },
        { nullptr, false } };
    for (const auto& c : cases) {
        DeleteFileA(MainFile.c_str());
        if (c.Stored) {
            ASSERT_TRUE(WritePrivateProfileStringA(Section, "IsStart", c.Stored, MainFile.c_str()));
        }
        // The record starts opposite to the expected result, so a read that leaves IsStart alone
        // fails the check.
        Settings.IsStart = !c.Read;
        IrelTerminal_ReadIsStartFile(MainFile.c_str(), Settings, Section);
        EXPECT_EQ(Settings.IsStart, c.Read) << (c.Stored ? c.Stored : "(missing)");
    }
    for (bool on : { true, false }) {
        Settings.IsStart = on;
        IrelTerminal_WriteIsStartFile(MainFile.c_str(), Settings, Section);
        char value[16] = {};
        GetPrivateProfileStringA(Section, "IsStart", "", value, sizeof value, MainFile.c_str());
        EXPECT_STREQ(value, on ? "TRUE" : "FALSE");
    }
    // Reading and writing IsStart both go only to RIMO.ini, so Terminal.ini is never created here.
    EXPECT_EQ(GetFileAttributesA(File.c_str()), INVALID_FILE_ATTRIBUTES) << "Terminal.ini untouched";
}

} // namespace
