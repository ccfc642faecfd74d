// A Terminal.ini of 250,000 sections (about 10 MB), as years of terminals
// plugged into new ports leave it: one terminal's SAVE changes that terminal's
// lines and no other byte.
#include "irelterminalini.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int kSections = 250000;
constexpr int kOurs = 123456;

std::string SectionName(int i)
{
    char name[48];
    std::snprintf(name, sizeof name, "PIPE\\HID#VID_3A5C&PID_0E21#%06d", i);
    return name;
}

// The section of a terminal that was saved once with the defaults, then
// touched by hand: blanks around "=", a blank line after it.
std::string SectionText(int i, const std::string& monitor)
{
    return "[" + SectionName(i) + "]\r\nLogoEffect=2\r\nLogoColor=0\r\nMonitor = " + monitor
        + "\r\nStripLeft=0\r\nStripTop=1\r\nStripRight=2\r\nStripBottom=3\r\n"
          "LedCount1=15\r\nLedReverse1=FALSE\r\nLedMap1=FFFFFFFFFFFFFFFFFFFFFFFF\r\n"
          "LedCount2=15\r\nLedReverse2=FALSE\r\nLedMap2=FFFFFFFFFFFFFFFFFFFFFFFF\r\n"
          "LedCount3=15\r\nLedReverse3=FALSE\r\nLedMap3=FFFFFFFFFFFFFFFFFFFFFFFF\r\n"
          "LedCount4=15\r\nLedReverse4=FALSE\r\nLedMap4=FFFFFFFFFFFFFFFFFFFFFFFF\r\n\r\n";
}

// The other sections are short, as the file's size comes from their number;
// some of them touched by hand too.
std::string OtherText(int i)
{
    return "[" + SectionName(i) + (i % 1000 ? "]\r\nMonitor=1\r\n" : "]\r\nMonitor = 1\r\n\r\n");
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class LargeTerminalIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        Folder = std::string(temp) + "terminalini-large." + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(Folder.c_str(), nullptr);
        File = Folder + "\\Terminal.ini";
        Before.reserve(size_t(kSections) * 48);
        for (int i = 0; i < kSections; ++i)
            Before += i == kOurs ? SectionText(i, "0") : OtherText(i);
        std::ofstream(File, std::ios::binary) << Before;
        ASSERT_GT(Before.size(), size_t(10) << 20);
    }
    void TearDown() override
    {
        DeleteFileA(File.c_str());
        RemoveDirectoryA(Folder.c_str());
    }

    std::string Folder, File, Before;
};

TEST_F(LargeTerminalIni, SaveChangesOnlyTheTerminalsLines)
{
    TerminalSettings settings;
    IrelTerminal_SettingsInit(settings);
    settings.Monitor = 1;
    settings.Headers[1].LedCount = 42;
    settings.Headers[3].Reverse = true;
    ASSERT_EQ(IrelTerminal_WriteSettingsFile(File.c_str(), settings, SectionName(kOurs).c_str()), 0u);

    std::string expected = Before;
    std::string ours = SectionText(kOurs, "0");
    std::string saved = ours;
    for (const auto& change : { std::pair<const char*, const char*> { "Monitor = 0", "Monitor=1" },
             { "LedCount2=15", "LedCount2=42" }, { "LedReverse4=FALSE", "LedReverse4=TRUE" } })
        saved.replace(saved.find(change.first), std::strlen(change.first), change.second);
    expected.replace(expected.find(ours), ours.size(), saved);
    const std::string after = Contents(File);
    ASSERT_EQ(after.size(), expected.size());
    EXPECT_TRUE(after == expected) << "first difference at byte "
                                   << std::mismatch(after.begin(), after.end(), expected.begin()).first
            - after.begin();
}

} // namespace
