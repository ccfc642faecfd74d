// SAVE in RIMO.exe with the terminal unplugged right after the click, or
// over a Terminal.ini that is damaged, UTF-16 or held open: what was clicked
// reaches Terminal.ini.
#include "rimoeditinge2e.h"

#include <fstream>
#include <sstream>

namespace {

// The pattern a header of 15 LEDs shows for its stored map text.
std::string PatternOfMap(const std::string& map)
{
    const unsigned bits = map.size() >= 4 ? unsigned(std::stoul(map.substr(0, 4), nullptr, 16)) : 0xFFFFu;
    const unsigned lowByteFirst = ((bits >> 8) & 0xFFu) | ((bits & 0xFFu) << 8);
    std::string pattern;
    for (int led = 0; led < 15; ++led)
        pattern += (lowByteFirst >> led) & 1u ? '#' : '.';
    return pattern;
}

using SaveThenUnplug = RimoEditing;

// Each round starts RIMO.exe, takes one more LED of the top edge (header 2)
// out, clicks SAVE and unplugs the terminal after a gap. A program of its own
// per round: a removal notice sent while RIMO.exe is busy may be dropped, and
// the re-plug is not what this checks.
TEST_F(SaveThenUnplug, TheClickedValuesReachTheFileWhateverTheGapToTheUnplug)
{
    const DWORD gaps[] = { 0, 100, 200, 260, 290, 310, 400, 500 };
    int led = 0;
    for (DWORD gap : gaps) {
        SCOPED_TRACE("unplugged " + std::to_string(gap) + " ms after SAVE");
        ClearReports();
        ASSERT_TRUE(StartRimo()) << Shown().Describe();
        const std::string before = PatternOfMap(Stored("LedMap2"));
        ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == before; }))
            << "the top edge selected: " << Shown().Describe();
        std::string wanted = before;
        wanted[size_t(led)] = '.';
        ASSERT_TRUE(Click(LedCheckCentre(led)));
        ASSERT_TRUE(WaitFor([&] { return LitPattern(1, 15) == wanted; }))
            << "LED " << led << " off in the pattern: " << Shown().Describe();

        ASSERT_TRUE(ClickSaveNow());
        Sleep(gap);
        ASSERT_TRUE(Sim.Unplug(Device));
        EXPECT_TRUE(WaitFor([&] { return PatternOfMap(Stored("LedMap2")) == wanted; }, 10000))
            << "stored " << Stored("LedMap2") << ", clicked " << wanted;
        CloseAsSetupDoes();
        Rimo.Kill();
        ASSERT_TRUE(PlugAgain(Device));
        ++led;
    }
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string Utf16WithMark(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string(1, c) + '\0';
    return bytes;
}

// A scratch copy as a SAVE killed before its rename leaves it, two minutes old.
bool LeaveScratchCopy(const std::string& folder, const std::string& bytes)
{
    char name[MAX_PATH] = {};
    if (!GetTempFileNameA(folder.c_str(), "ini", 0, name))
        return false;
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    HANDLE file
        = CreateFileA(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks = {};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ticks.QuadPart -= 120ull * 10000000ull;
    const FILETIME then = { ticks.LowPart, ticks.HighPart };
    const bool aged = SetFileTime(file, &then, &then, &then) != FALSE;
    CloseHandle(file);
    return aged;
}

// The name of a scratch copy in the folder, empty when none is there.
std::string ScratchCopy(const std::string& folder)
{
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\ini*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::string();
    FindClose(search);
    return found.cFileName;
}

using SaveOverTheFile = RimoEditing;

// The terminal lights from its stored settings, and SAVE stores the click
// and keeps the other terminal's section.
TEST_F(SaveOverTheFile, DamagedUnicodeOrHeldTerminalIniTakesTheSave)
{
    const std::string path = AppSetupIni_GetTerminalIniPath();
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    const std::string other = "[\\\\?\\HID#VID_3A5C&PID_0E21#OTHER]\r\nLedCount1=7\r\n";
    const std::string ours = FileBytes(path);
    ASSERT_NE(ours.find("Monitor=1"), std::string::npos) << ours;
    const struct {
        const char* What;
        std::string Bytes;
        bool Held;
    } cases[] = {
        { "a tail of NULs", other + ours + std::string(4096, '\0'), false },
        { "UTF-16 with its mark", Utf16WithMark(other + ours), false },
        { "held without delete sharing, a killed SAVE's copy beside it", other + ours, true },
    };
    int led = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.Held) {
            ASSERT_TRUE(LeaveScratchCopy(folder, c.Bytes));
            held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
        }
        Sim.ClearReports();
        ASSERT_TRUE(StartRimo()) << "lit from the stored settings: " << Shown().Describe();
        const std::string before = PatternOfMap(Stored("LedMap2"));
        ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == before; }))
            << "the top edge selected: " << Shown().Describe();
        std::string wanted = before;
        wanted[size_t(led)] = '.';
        ASSERT_TRUE(Click(LedCheckCentre(led)));
        ASSERT_TRUE(WaitFor([&] { return LitPattern(1, 15) == wanted; })) << Shown().Describe();
        ASSERT_TRUE(ClickSaveNow());
        // The SAVE done: the click stored and no scratch copy beside the file, the killed one's neither.
        EXPECT_TRUE(WaitFor(
            [&] { return PatternOfMap(Stored("LedMap2")) == wanted && ScratchCopy(folder).empty(); }, 10000))
            << "stored " << Stored("LedMap2") << ", clicked " << wanted
            << "; a scratch copy left: " << ScratchCopy(folder);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        char kept[16] = {};
        GetPrivateProfileStringA(
            "\\\\?\\HID#VID_3A5C&PID_0E21#OTHER", "LedCount1", "", kept, sizeof kept, path.c_str());
        EXPECT_STREQ(kept, "7") << "the other terminal's section";
        CloseAsSetupDoes();
        Rimo.Kill();
        ++led;
    }
}

} // namespace
