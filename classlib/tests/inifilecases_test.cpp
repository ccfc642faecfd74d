/*
 * Tests how TIniFile::WriteValues stores one terminal's SAVE into a file shared with another
 * terminal's section. The file may be damaged, UTF-16, held open, a second name of another file,
 * or sit beside leftover scratch copies. Helpers build UTF-16 bytes, age files with SetFileTime
 * and plant a scratch copy named by GetTempFileNameA. FolderNotices records the folder's change
 * notices in order, so the test can check when the file changes relative to its scratch copy. Each
 * test prepares the file, calls WriteValues, then checks the values through ReadSection and
 * through the profile API, along with the file's bytes and the folder listing.
 */
#include "inifiles.h"
#include "inistore.h"

#include "inifolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Two section names differing only in their last part: the save writes kOurs, and kOther must come
// through untouched.
const char kOurs[] = "\\\\?\\hid#vid_2a3c&pid_0101#ours";
const char kOther[] = "\\\\?\\hid#vid_2a3c&pid_0101#other";
const std::string kOtherText = std::string("[") + kOther + "]\r\nLedCount1=7\r\nMonitor=1\r\n";
const std::string kOursText = std::string("[") + kOurs + "]\r\nLedCount1=15\r\nMonitor=0\r\n";

// What a SAVE of one terminal writes: some keys stored already, some new.
const std::vector<TIniValue> kSave
    = { { kOurs, "LedCount1", "42" }, { kOurs, "Monitor", "2" }, { kOurs, "LedMap1", "0123456789ABCDEF" } };

// Unlike a bare unit split, this prefixes the mark for the chosen byte order before the units.
std::string Utf16Units(const std::wstring& wide, bool big_endian)
{
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : wide) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

// Converts through the system ANSI code page. The buffer starts at one unit per byte, an upper
// bound, and is shrunk to the count MultiByteToWideChar returns, so a failed conversion (0) yields
// empty text.
std::string Utf16(const std::string& ansi, bool big_endian)
{
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(
        CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], static_cast<int>(wide.size()))));
    return Utf16Units(wide, big_endian);
}

// Widens each byte one to one; here it is used only on ASCII text such as kOursText.
std::wstring Ascii(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// One change record: the action code and the file name narrowed to bytes.
struct Notice {
    DWORD action;
    std::string name;
};

// The folder's change notices in their order. Stop makes a marker file and
// reads the notices up to its own, so no wait decides what was seen.
class FolderNotices {
public:
    // Opens the folder for listing with overlapped I/O and a manual-reset event, and issues the
    // first read at once so changes from construction on are caught. started_ stays false if any
    // of the three steps failed.
    explicit FolderNotices(const std::string& folder)
        : folder_(folder)
        , handle_(CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr))
        , event_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        started_ = handle_ != INVALID_HANDLE_VALUE && event_ && Ask();
    }
    // Cancels the pending read and waits for it to end before closing handles, because the system
    // writes into buffer_ and overlapped_ until the read completes.
    ~FolderNotices()
    {
        if (started_) {
            CancelIo(handle_);
            DWORD done = 0;
            GetOverlappedResult(handle_, &overlapped_, &done, TRUE);
        }
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        if (event_)
            CloseHandle(event_);
    }
    FolderNotices(const FolderNotices&) = delete;
    FolderNotices& operator=(const FolderNotices&) = delete;

    bool Started() const { return started_; }
    // Writes the marker file, then walks each batch of notices along NextEntryOffset, appending
    // every notice before the marker to seen. It returns true on reaching the marker. It returns
    // false on a 20-second timeout, a failed result, an empty batch (a size of 0, so notices were
    // lost) or a failed re-arm.
    bool Stop(std::vector<Notice>* seen)
    {
        if (!started_)
            return false;
        PutContents(folder_ + "\\" + kMarker, "x");
        for (;;) {
            if (WaitForSingleObject(event_, 20000) != WAIT_OBJECT_0)
                return false;
            DWORD size = 0;
            started_ = GetOverlappedResult(handle_, &overlapped_, &size, FALSE) != FALSE;
            if (!started_ || size == 0)
                return false;
            for (size_t at = 0;;) {
                const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
                // FileNameLength counts bytes and the name has no terminating NUL, so the length
                // is divided by sizeof(wchar_t).
                const std::wstring wide(notice->FileName, notice->FileNameLength / sizeof(wchar_t));
                const std::string name(wide.begin(), wide.end());
                if (name == kMarker)
                    return true;
                seen->push_back({ notice->Action, name });
                if (!notice->NextEntryOffset)
                    break;
                at += notice->NextEntryOffset;
            }
            // Re-arms the read for the next batch; a failure also clears started_, so the
            // destructor skips the cancel.
            if (!(started_ = Ask()))
                return false;
        }
    }

private:
    static constexpr char kMarker[] = "notices-end.mark";
    // Resets the event and clears the OVERLAPPED before each read, so a stale signal cannot
    // satisfy the wait. It watches name, last-write and size changes in this folder only, not its
    // subfolders.
    bool Ask()
    {
        ResetEvent(event_);
        overlapped_ = OVERLAPPED();
        overlapped_.hEvent = event_;
        return ReadDirectoryChangesW(handle_, buffer_, sizeof(buffer_), FALSE,
                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE,
                   nullptr, &overlapped_, nullptr)
            != FALSE;
    }
    std::string folder_;
    HANDLE handle_;
    HANDLE event_;
    OVERLAPPED overlapped_ = {};
    bool started_ = false;
    // DWORD alignment is needed because FILE_NOTIFY_INFORMATION records are read in place from
    // this buffer.
    alignas(DWORD) BYTE buffer_[64 * 1024];
};

// Returns the index of the first notice with the given action whose name passes the predicate, or
// seen.size() when there is none; callers compare against size() to detect absence.
size_t FirstNotice(const std::vector<Notice>& seen, DWORD action, bool (*named)(const std::string&))
{
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].action == action && named(seen[i].name))
            return i;
    return seen.size();
}

// Creation and last write a given number of seconds ago.
bool Age(const std::string& path, int seconds)
{
    // Backup semantics let this open folders as well as files, so planted folders can be aged too.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks = {};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks, so one second is 10,000,000 ticks; e.g. 120 seconds
    // moves the time back 1,200,000,000 ticks.
    ticks.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ull;
    const FILETIME then = { ticks.LowPart, ticks.HighPart };
    // Creation, last access and last write are all set to the same past moment.
    const bool set = SetFileTime(file, &then, &then, &then) != FALSE;
    CloseHandle(file);
    return set;
}

// The scratch copy a write makes, as a process killed between its write and
// its rename leaves it: a name from GetTempFileNameA, a whole copy inside.
std::string LeftScratch(const std::string& folder, const std::string& bytes, int age)
{
    char name[MAX_PATH] = {};
    // A unique value of 0 makes GetTempFileNameA pick a fresh "ini"-prefixed name and create the
    // file. An empty result on any failure lets the caller's ASSERT catch it.
    if (!GetTempFileNameA(folder.c_str(), "ini", 0, name))
        return std::string();
    PutContents(name, bytes);
    if (!Age(name, age))
        return std::string();
    return name;
}

// Whether the file is held open during the save with read and write sharing but no delete sharing.
enum class Holder { kNone, kWithoutDeleteSharing };

// Whatever the file went through, a SAVE stores its values, they read back,
// and every readable section of the other terminals stays.
TEST_F(IniFolder, SaveStoresOverDamagedUnicodeAndHeldFiles)
{
    // 64 NUL bytes, that is 32 NUL units when appended to UTF-16 text.
    const std::string wide_nuls(64, '\0');
    const struct {
        const char* what;
        std::string before;
        Holder holder;
        bool scratch_left;
        std::string mark; // the file's first bytes afterwards
    } cases[] = {
        { "a tail of NULs (a power cut)", kOtherText + kOursText + std::string(4096, '\0'), Holder::kNone,
            false, "[" },
        { "NULs inside a line of another section",
            std::string("[Old]\r\nx=1\0\0\0\0tail\r\n", 20) + kOtherText + kOursText, Holder::kNone, false,
            "[" },
        { "UTF-16 with its mark", Utf16(kOtherText + kOursText, false), Holder::kNone, false, "\xFF\xFE" },
        { "big-endian UTF-16 with its mark", Utf16(kOtherText + kOursText, true), Holder::kNone, false,
            "\xFE\xFF" },
        { "held open without delete sharing", kOtherText + kOursText, Holder::kWithoutDeleteSharing, false,
            "[" },
        { "a scratch copy a killed write left", kOtherText + kOursText, Holder::kNone, true, "[" },
        { "UTF-16 without its mark", Utf16(kOtherText + kOursText, false).substr(2), Holder::kNone, false,
            "\xFF\xFE" },
        { "big-endian UTF-16 without its mark, a tail of NULs",
            Utf16(kOtherText + kOursText, true).substr(2) + wide_nuls, Holder::kNone, false, "\xFE\xFF" },
        { "UTF-16 with NULs, held, beside a scratch copy", Utf16(kOtherText + kOursText, false) + wide_nuls,
            Holder::kWithoutDeleteSharing, true, "\xFF\xFE" },
    };
    const std::string path = Path("Terminal.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutContents(path, c.before);
        // The planted copy is aged 120 seconds, past the minute after which
        // OnlyStaleScratchCopiesGo expects a copy to be removed.
        const std::string scratch = c.scratch_left ? LeftScratch(folder_, c.before, 120) : std::string();
        ASSERT_EQ(scratch.empty(), !c.scratch_left);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.holder == Holder::kWithoutDeleteSharing) {
            // No FILE_SHARE_DELETE, so the file cannot be replaced by rename while this handle is
            // open; write sharing still lets it be written in place.
            held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
        }
        TIniFile ini(path);
        // Reading before the save shows that even damaged or UTF-16 input yields the stored value.
        EXPECT_EQ(IniPairs_ReadString(ini.ReadSection(kOurs), "LedCount1", "<none>"), "15")
            << "the terminal reads its stored settings";

        SetLastError(0);
        const bool stored = ini.WriteValues(kSave);
        // Captured before CloseHandle, which could overwrite the last error.
        const DWORD error = GetLastError();
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_TRUE(stored) << "error " << error;
        if (!stored)
            continue;

        const TIniPairs ours = ini.ReadSection(kOurs);
        // Every saved key, new ones included, must read back both from the parsed section and from
        // the profile API.
        for (const TIniValue& v : kSave) {
            EXPECT_EQ(IniPairs_ReadString(ours, v.Key, "<none>"), v.Value) << v.Key;
            EXPECT_EQ(ini.ReadString(kOurs, v.Key, "<none>"), v.Value) << v.Key << " by the profile API";
        }
        const TIniPairs other = ini.ReadSection(kOther);
        // The other terminal's section must hold exactly its two original pairs: nothing added,
        // nothing lost.
        EXPECT_EQ(other, (TIniPairs { { "LedCount1", "7" }, { "Monitor", "1" } }))
            << "the other terminal's section";
        EXPECT_EQ(ini.ReadString(kOther, "LedCount1", "<none>"), "7") << "by the profile API";
        const std::string after = Contents(path);
        // Compares only the first bytes, so a UTF-16 file must keep its mark and byte order, and
        // an ANSI one must start with its header.
        EXPECT_EQ(after.compare(0, c.mark.size(), c.mark), 0) << "stored in its own encoding";
        if (c.mark == "[") {
            // For files stored as ANSI, every NUL byte is gone, the tail and the mid-line ones
            // alike.
            EXPECT_EQ(after.find('\0'), std::string::npos) << "no NUL byte is left";
        }
        EXPECT_EQ(Listing(folder_), std::vector<std::string> { "Terminal.ini" })
            << "the scratch copy is gone and the write left none";
    }
}

// A program that shares no writing refuses the profile API as well: the
// SAVE says so and the file stays as it was.
TEST_F(IniFolder, FileHeldWithoutWriteSharingStaysAsItWas)
{
    const std::string path = Path("Terminal.ini");
    const std::string before = kOtherText + kOursText;
    PutContents(path, before);
    // Shares only reading, so every writer, the profile API included, is refused; both
    // sharing-violation and access-denied codes are accepted.
    HANDLE held
        = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    TIniFile ini(path);
    SetLastError(0);
    EXPECT_FALSE(ini.WriteValues(kSave));
    const DWORD error = GetLastError();
    CloseHandle(held);
    EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) << error;
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { "Terminal.ini" });
}

// Written in place, a second name of the file would carry the SAVE into
// whatever other file it names.
TEST_F(IniFolder, HeldFileWithASecondNameIsNotWrittenInPlace)
{
    const std::string path = Path("Terminal.ini"), other = Path("other.txt");
    PutContents(other, kOursText);
    // Arguments are new name then existing file: path becomes a second name for other.txt, so both
    // names reach the same data.
    ASSERT_TRUE(CreateHardLinkA(path.c_str(), other.c_str(), nullptr)) << GetLastError();
    HANDLE held = CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    TIniFile ini(path);
    SetLastError(0);
    EXPECT_FALSE(ini.WriteValues(kSave));
    // The refusal is reported as ERROR_TOO_MANY_LINKS, and other.txt must keep its text.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_LINKS));
    CloseHandle(held);
    EXPECT_EQ(Contents(other), kOursText);
}

// A name typed into a comment or another section with a text editor: the
// SAVE stores, and every character stays, in the file's own encoding.
TEST_F(IniFolder, UnicodeFileWithCharactersAnsiLacksTakesTheSaveAndKeepsThem)
{
    const std::wstring ours = Ascii(kOursText);
    // The expected section after the save: existing keys changed where they stand, and LedMap1
    // appended at the section's end.
    const std::wstring saved
        = Ascii(std::string("[") + kOurs + "]\r\nLedCount1=42\r\nMonitor=2\r\nLedMap1=0123456789ABCDEF\r\n");
    const struct {
        const char* what;
        std::wstring text;
        bool before_ours;
    } extras[] = {
        { "a comment", L"; \u4E2D\u6587 \u540D\r\n", true },
        { "another section's value", L"[Other]\r\nName=\u4E2D\U0001F600\r\n", false },
        { "another section's name", L"[\u4E2D]\r\nx=1\r\n", true },
        { "a unit without its pair", std::wstring(L"; x") + wchar_t(0xD800) + L"y\r\n", true },
    };
    const std::string path = Path("Terminal.ini");
    for (bool big_endian : { false, true }) {
        for (const auto& e : extras) {
            SCOPED_TRACE(std::string(e.what) + (big_endian ? ", big-endian" : ""));
            // The extra text goes before or after our section and must come through unchanged.
            const std::wstring before = e.before_ours ? e.text + ours : ours + e.text;
            const std::wstring after = e.before_ours ? e.text + saved : saved + e.text;
            PutContents(path, Utf16Units(before, big_endian));
            TIniFile ini(path);
            EXPECT_EQ(IniPairs_ReadString(ini.ReadSection(kOurs), "LedCount1", "<none>"), "15");
            SetLastError(0);
            EXPECT_TRUE(ini.WriteValues(kSave)) << "error " << GetLastError();
            // The whole file is compared, so the mark, the byte order and every extra character,
            // the unpaired unit included, must be kept.
            EXPECT_EQ(Contents(path), Utf16Units(after, big_endian));
            EXPECT_EQ(ini.ReadString(kOurs, "Monitor", "<none>"), "2") << "by the profile API";
        }
    }
}

// Whoever reads the value back finds the write done: a held file is written
// in place only once the scratch copy the refused rename left is gone.
TEST_F(IniFolder, HeldFileShowsTheNewTextOnlyOnceItsScratchCopyIsGone)
{
    const std::string path = Path("Terminal.ini");
    PutContents(path, kOtherText + kOursText);
    HANDLE held = CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    // The watcher starts after the holder is opened and before the save, so it records only the
    // save's changes and the marker.
    FolderNotices notices(folder_);
    ASSERT_TRUE(notices.Started()) << GetLastError();
    TIniFile ini(path);
    const bool stored = ini.WriteValues(kSave);
    CloseHandle(held);
    ASSERT_TRUE(stored) << GetLastError();
    std::vector<Notice> seen;
    ASSERT_TRUE(notices.Stop(&seen)) << "the marker's notice came";
    auto scratch = [](const std::string& name) { return IniStore_IsScratchName(name); };
    auto terminal_ini = [](const std::string& name) { return name == "Terminal.ini"; };
    const size_t made = FirstNotice(seen, FILE_ACTION_ADDED, scratch);
    const size_t removed = FirstNotice(seen, FILE_ACTION_REMOVED, scratch);
    const size_t written = FirstNotice(seen, FILE_ACTION_MODIFIED, terminal_ini);
    ASSERT_LT(made, seen.size()) << "a scratch copy was made";
    ASSERT_LT(written, seen.size()) << "the file was written in place";
    // If the scratch copy's removal was never seen, removed equals seen.size() and this check
    // fails as well.
    EXPECT_LT(removed, written) << "the scratch copy gone before the file changed; removed at notice "
                                << removed << " of " << seen.size() << ", written at notice " << written;
    // The old value must be gone from the bytes on disk, not just from the reads.
    EXPECT_EQ(Contents(path).find("LedCount1=15"), std::string::npos);
}

// Only names of the writes' own pattern, in the file's folder, closed and
// untouched for a minute go; a live writer's copy stays.
TEST_F(IniFolder, OnlyStaleScratchCopiesGo)
{
    const std::string path = Path("Terminal.ini");
    PutContents(path, kOursText);
    // Name, age in seconds (0 leaves it fresh), held open, a folder instead of a file, and whether
    // the save is expected to delete it.
    struct Planted {
        const char* name;
        int age;
        bool held, folder, goes;
    } planted[] = {
        { "ini4b.tmp", 120, false, false, true },
        { "INI9AF0.TMP", 3600, false, false, true },
        { "inie.tmp", 61, false, false, true },
        { "ini4c.tmp", 0, false, false, false }, // a live writer's, just made
        { "ini4d.tmp", 120, true, false, false }, // a live writer's, open while it writes
        { "ini4e.tmp", 120, false, true, false }, // a folder
        { "ini12345.tmp", 120, false, false, false },
        { "inixy.tmp", 120, false, false, false },
        { "ini.tmp", 120, false, false, false },
        { "ini4f.tmp.bak", 120, false, false, false },
        { "ini50.txt", 120, false, false, false },
        { "xini51.tmp", 120, false, false, false },
    };
    std::vector<HANDLE> holders;
    for (const Planted& p : planted) {
        const std::string planted_path = Path(p.name);
        if (p.folder) {
            ASSERT_TRUE(CreateDirectoryA(planted_path.c_str(), nullptr)) << p.name;
        } else {
            PutContents(planted_path, kOursText);
        }
        if (p.age) {
            ASSERT_TRUE(Age(planted_path, p.age)) << p.name;
        }
        // Opened for writing with no sharing, so it cannot be deleted while held; the handles stay
        // open until after the save.
        if (p.held)
            holders.push_back(
                CreateFileA(planted_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    TIniFile ini(path);
    EXPECT_TRUE(ini.WriteValues(kSave)) << GetLastError();
    for (HANDLE h : holders)
        CloseHandle(h);
    for (const Planted& p : planted)
        EXPECT_EQ(GetFileAttributesA(Path(p.name).c_str()) == INVALID_FILE_ATTRIBUTES, p.goes) << p.name;
    EXPECT_EQ(IniPairs_ReadString(ini.ReadSection(kOurs), "Monitor", "<none>"), "2");
}

TEST(IniStore, ScratchNames)
{
    // The rows accept "ini", one to four hex digits in any case, then ".tmp", with any letter
    // case. Five digits ("ini10000.tmp"), a non-hex digit ("inig.tmp"), no digit, extra characters
    // or an empty name are rejected.
    const struct {
        const char* name;
        bool scratch;
    } cases[] = {
        { "ini1.tmp", true },
        { "ini279a.tmp", true },
        { "INIFFFF.TMP", true },
        { "Ini0a.Tmp", true },
        { "ini.tmp", false },
        { "ini10000.tmp", false },
        { "inig.tmp", false },
        { "ini1.tmpx", false },
        { "ini1.tm", false },
        { "ini1 .tmp", false },
        { "rimo1.tmp", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniStore_IsScratchName(c.name), c.scratch) << c.name;
}

} // namespace
