/*
 * Tests the client of the service library in three layers. The scanners turn a service text into
 * 1, 0 or -1 for a group or terminal document, using the tag and element finders tested alongside
 * them. IrelCom_OnServiceText feeds those results into the global IrelCom_Linked flag and into the
 * IrelCom_Release countdown, which IrelCom_Tick advances; the main UI hook is called each time the
 * flag is set. IrelCom_Start and IrelCom_Stop load the library, register the text callback and
 * undo both through replaceable library operations. Because the link state is global, the fixtures
 * reset it before and after every test.
 */
#include "irelcomclient.h"
#include "mainuihooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One input text and the scanner result the test expects for it: 1, 0 or -1.
struct ScanCase {
    const wchar_t* text;
    int expected;
};

// Makes a wide test text printable in a gtest failure message: each character below 128 is kept
// and every other one becomes '?'.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text < 128 ? char(*text) : '?';
    return out;
}

// A group document gives 1 when a locationname in the ledlist that follows device key="Group"
// begins with the case-sensitive text Terminal; attributes on that tag are allowed. It gives 0
// when the list closes without such a location, and -1 when the device tag, its Group key or a
// closed list cannot be found in that order.
TEST(IrelComScan, GroupDocument)
{
    const ScanCase cases[] = {
        { L"<root><device key=\"Group\" id=\"7\"><ledlist><locationname>Keyboard</locationname>"
          L"<locationname>Terminal 1</locationname></ledlist></device></root>",
            1 },
        { L"<device key=\"Group\"><ledlist><locationname>Keyboard</locationname>"
          L"<locationname>Mouse</locationname></ledlist>",
            0 },
        // Shorter than "Terminal": no match, the scan goes on to the next location.
        { L"<device key=\"Group\"><ledlist><locationname>Term</locationname>"
          L"<locationname>Terminal 2</locationname></ledlist>",
            1 },
        { L"<device key=\"Group\"><ledlist><locationname>Term</locationname></ledlist>", 0 },
        { L"<device key=\"Group\"><ledlist><locationname>terminal 1</locationname></ledlist>", 0 },
        { L"<device key=\"Group\"><ledlist><locationname n=\"1\">Terminal</locationname></ledlist>", 1 },
        { L"<device key=\"Group\"><ledlist></ledlist>", 0 },
        { L"<device key=\"Group\"><ledlist>Terminal</ledlist>", 0 },
        // A location cut off inside the ledlist: what follows the list is not looked at.
        { L"<device key=\"Group\"><ledlist><locationname>Terminal</ledlist>"
          L"<locationname>Terminal</locationname>",
            0 },
        // A tag without its ">" runs to the next ">" and hides the closing tag.
        { L"<device key=\"Group\"><ledlist><locationname</ledlist><x>"
          L"<locationname>Terminal</locationname>",
            -1 },
        { L"<device key=\"Group\"><ledlist><locationname>Termi", -1 },
        { L"<device key=\"Group\"><ledlist><locationname>Terminal</locationname>", -1 },
        { L"<device key=\"Group\">", -1 },
        { L"<device key=\"Group\"", -1 },
        { L"<ledlist><locationname>Terminal</locationname></ledlist><device key=\"Group\">", -1 },
        { L"<device key=\"Terminal\"><ledlist><locationname>Terminal</locationname></ledlist>", -1 },
        { L"", -1 },
        { L"no tags at all", -1 },
    };
    // EXPECT rather than ASSERT, so one failing text does not hide the others; the narrowed text
    // names the failing case in the message.
    for (const ScanCase& c : cases)
        EXPECT_EQ(IrelCom_ParseGroupDocument(c.text), c.expected) << Narrow(c.text);
}

// A terminal document gives 1 or 0 from an ingroup content of 1 or 0 after device key="Terminal",
// with or without a closing tag. A leading space, any other digit, no content, no ingroup tag, an
// ingroup before the device tag or a Group key all give -1.
TEST(IrelComScan, TerminalDocument)
{
    const ScanCase cases[] = {
        { L"<device key=\"Terminal\" name=\"x\"><ingroup>1</ingroup></device>", 1 },
        { L"<device key=\"Terminal\"><ingroup>0</ingroup>", 0 },
        { L"<device key=\"Terminal\"><other>1</other><ingroup mode=\"a\">1", 1 },
        { L"<device key=\"Terminal\"><ingroup>2</ingroup>", -1 },
        { L"<device key=\"Terminal\"><ingroup> 1</ingroup>", -1 },
        { L"<device key=\"Terminal\"><ingroup>", -1 },
        { L"<device key=\"Terminal\"><ingroup", -1 },
        { L"<device key=\"Terminal\">1", -1 },
        { L"<ingroup>1</ingroup><device key=\"Terminal\">", -1 },
        { L"<device key=\"Group\"><ingroup>1</ingroup>", -1 },
        { L"<device key=\"Terminal\"", -1 },
        { L"", -1 },
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(IrelCom_ParseTerminalDocument(c.text), c.expected) << Narrow(c.text);
}

TEST(IrelComScan, FindTagGivesPositionsAndSkipsOtherTags)
{
    // Both fields start at -5, a value no call returns, so the checks show that the call wrote
    // them.
    IrelComSpan tag { -5, -5 };
    // Only a tag whose name directly follows '<' matches, so <led> is passed over. The span starts
    // at the '<' at index 8 and covers 10 characters, up to but not including the '>' at index 18.
    ASSERT_TRUE(IrelCom_FindTag(L"ab<led>c<ledlist n>", L"ledlist", tag));
    EXPECT_EQ(tag.Start, 8);
    EXPECT_EQ(tag.Length, 10);
    // Text after a closed tag of another name is not a tag, and neither is a name with no '<'
    // before it, so both calls fail.
    EXPECT_FALSE(IrelCom_FindTag(L"<led>ledlist>", L"ledlist", tag));
    EXPECT_FALSE(IrelCom_FindTag(L"ledlist>", L"ledlist", tag));
    // The window ends before the tag's ">".
    std::wstring_view text = L"<ledlist>";
    EXPECT_FALSE(IrelCom_FindTag(text.substr(0, 8), L"ledlist", tag));

    // FindChar gives the index of the first match, here 3, or -1 when there is none.
    EXPECT_EQ(IrelCom_FindChar(L"abc>", L'>'), 3);
    EXPECT_EQ(IrelCom_FindChar(L"abc", L'>'), -1);
}

TEST(IrelComScan, FindElementContentGivesTheTextBetweenTheTags)
{
    IrelComSpan content { -5, -5 };
    // The name passed is the closing tag's. The content starts just after the '>' of the matching
    // opening tag, attributes included: in "x<a><name k=1>Pad</name>" it starts at index 14 and
    // runs 3 characters, up to "</name>".
    ASSERT_TRUE(IrelCom_FindElementContent(L"x<a><name k=1>Pad</name>", L"/name", content));
    EXPECT_EQ(content.Start, 14);
    EXPECT_EQ(content.Length, 3);
    // An empty element gives a zero-length span at index 6, just past "<name>".
    ASSERT_TRUE(IrelCom_FindElementContent(L"<name></name>", L"/name", content));
    EXPECT_EQ(content.Start, 6);
    EXPECT_EQ(content.Length, 0);
    // A closing tag that comes before the opening one, or no closing tag at all, gives no content.
    EXPECT_FALSE(IrelCom_FindElementContent(L"</name><name>", L"/name", content));
    EXPECT_FALSE(IrelCom_FindElementContent(L"<name>Pad", L"/name", content));
}

// Texts for the link tests: a group listing a location that starts with Terminal, a group without
// one, and terminal documents with ingroup 1 and 0.
const wchar_t LinkedGroup[]
    = L"<device key=\"Group\"><ledlist><locationname>Terminal 1</locationname></ledlist>";
const wchar_t FreeGroup[] = L"<device key=\"Group\"><ledlist><locationname>Keyboard</locationname></ledlist>";
const wchar_t TerminalIn[] = L"<device key=\"Terminal\"><ingroup>1</ingroup>";
const wchar_t TerminalOut[] = L"<device key=\"Terminal\"><ingroup>0</ingroup>";

// Records the value of IrelCom_Linked at each hook call, so a test checks both how often the main
// UI was told and what the flag was at that moment.
class RecordingHooks : public clMainUiHooks {
public:
    void OnServiceLinkChanged() override { seen.push_back(IrelCom_Linked); }
    std::vector<bool> seen; // IrelCom_Linked at each call
};

class IrelComTexts : public testing::Test {
protected:
    // Each test starts unlinked with no countdown running, and with its own recording hooks
    // installed.
    void SetUp() override
    {
        ResetLink();
        MainUi_SetHooks(&hooks);
    }
    // Unlinked again: a link left behind keeps the engine off the terminals of
    // the tests that follow in this program.
    void TearDown() override
    {
        // The hooks are removed before the fixture, which holds them, is destroyed.
        MainUi_SetHooks(nullptr);
        ResetLink();
    }
    static void ResetLink()
    {
        IrelCom_Linked = false;
        IrelCom_Release = { false, 0 };
    }
    // Each tick moves a running release countdown on by one.
    void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
            IrelCom_Tick();
    }
    RecordingHooks hooks;
};

// A group text that finds a Terminal location links at once: the flag and the hook change within
// the same call, and a running countdown is stopped with its count set back to 0. After that, 40
// ticks change nothing.
TEST_F(IrelComTexts, GroupInAGroupLinksAtOnce)
{
    IrelCom_Release = { true, 12 };
    IrelCom_OnServiceText(ComText_Group, LinkedGroup);
    EXPECT_TRUE(IrelCom_Linked);
    EXPECT_EQ(hooks.seen, std::vector<bool> { true });
    EXPECT_FALSE(IrelCom_Release.Running);
    EXPECT_EQ(IrelCom_Release.Count, 0);
    Tick(40);
    EXPECT_TRUE(IrelCom_Linked);
    EXPECT_EQ(hooks.seen.size(), 1u);
}

// A group text without a Terminal location only starts the countdown. The flag is set false and
// the hook is called on the 30th tick, not the 29th; the countdown then stops, so further ticks
// call nothing.
TEST_F(IrelComTexts, NotInAGroupReleasesAfterThirtyTicks)
{
    IrelCom_OnServiceText(ComText_Group, FreeGroup);
    EXPECT_TRUE(IrelCom_Release.Running);
    EXPECT_TRUE(hooks.seen.empty());
    Tick(29);
    EXPECT_TRUE(hooks.seen.empty());
    Tick(1);
    EXPECT_EQ(hooks.seen, std::vector<bool> { false });
    EXPECT_FALSE(IrelCom_Release.Running);
    Tick(60);
    EXPECT_EQ(hooks.seen.size(), 1u);
}

// Going from in to out keeps the flag true for 29 ticks, and only the 30th tick clears it. The
// record therefore reads true from the first text and false from the countdown.
TEST_F(IrelComTexts, ReleaseKeepsTheFlagUntilTheCountdownEnds)
{
    IrelCom_OnServiceText(ComText_Terminal, TerminalIn);
    IrelCom_OnServiceText(ComText_Terminal, TerminalOut);
    Tick(29);
    EXPECT_TRUE(IrelCom_Linked);
    Tick(1);
    EXPECT_FALSE(IrelCom_Linked);
    EXPECT_EQ(hooks.seen, (std::vector<bool> { true, false }));
}

// An in text arriving 20 ticks into the countdown stops it, so 60 more ticks never release the
// link.
TEST_F(IrelComTexts, InAGroupWithinTheCountdownCancelsIt)
{
    IrelCom_OnServiceText(ComText_Terminal, TerminalIn);
    IrelCom_OnServiceText(ComText_Terminal, TerminalOut);
    Tick(20);
    IrelCom_OnServiceText(ComText_Terminal, TerminalIn);
    Tick(60);
    EXPECT_TRUE(IrelCom_Linked);
    // The hook runs on every set, also when the value stays.
    EXPECT_EQ(hooks.seen, (std::vector<bool> { true, true }));
}

// The second out text at tick 20 starts the count from zero again. The release therefore comes 30
// ticks after that text, which is 50 ticks after the first one, not at tick 30.
TEST_F(IrelComTexts, ANewReleaseTextRestartsTheCount)
{
    IrelCom_OnServiceText(ComText_Terminal, TerminalIn);
    IrelCom_OnServiceText(ComText_Terminal, TerminalOut);
    Tick(20);
    IrelCom_OnServiceText(ComText_Terminal, TerminalOut);
    Tick(29);
    EXPECT_TRUE(IrelCom_Linked);
    Tick(1);
    EXPECT_FALSE(IrelCom_Linked);
}

// Texts that scan to -1 leave everything as it was: the countdown started by the out text is still
// running with Count 5 after five ticks, the flag stays false and the hook is never called.
TEST_F(IrelComTexts, TextsThatSayNothingChangeNothing)
{
    IrelCom_OnServiceText(ComText_Terminal, TerminalOut);
    Tick(5);
    // All three of these texts scan to -1: a Group device read as a terminal document, a terminal
    // document read as a group one, and an ingroup tag with no '>'.
    IrelCom_OnServiceText(ComText_Terminal, L"<device key=\"Group\"><ingroup>1");
    IrelCom_OnServiceText(ComText_Group, TerminalIn); // wrong document for the kind
    IrelCom_OnServiceText(ComText_Terminal, L"<device key=\"Terminal\"><ingroup");
    EXPECT_TRUE(IrelCom_Release.Running);
    EXPECT_EQ(IrelCom_Release.Count, 5);
    EXPECT_FALSE(IrelCom_Linked);
    EXPECT_TRUE(hooks.seen.empty());
}

// The client keeps its own copy of the last text. Writing to the caller's buffer afterwards does
// not change IrelCom_LastText. A text of unknown kind is still copied, while a null or empty text
// leaves the earlier copy in place.
TEST_F(IrelComTexts, KeepsACopyOfTheLastText)
{
    wchar_t text[] = L"<device key=\"Terminal\"><ingroup>1";
    IrelCom_OnServiceText(7, text); // unknown kind: copied, otherwise ignored
    text[0] = L'#';
    ASSERT_NE(IrelCom_LastText(), nullptr);
    EXPECT_STREQ(IrelCom_LastText(), L"<device key=\"Terminal\"><ingroup>1");
    EXPECT_FALSE(IrelCom_Linked);
    EXPECT_FALSE(IrelCom_Release.Running);
    EXPECT_TRUE(hooks.seen.empty());

    IrelCom_OnServiceText(ComText_Terminal, nullptr);
    IrelCom_OnServiceText(ComText_Terminal, L"");
    EXPECT_STREQ(IrelCom_LastText(), L"<device key=\"Terminal\"><ingroup>1");
    IrelCom_OnServiceText(ComText_Group, FreeGroup);
    EXPECT_STREQ(IrelCom_LastText(), FreeGroup);
}

// A stand-in for the library: records what the client does with it.
struct FakeLibrary {
    // present decides whether the load succeeds, and hasExport whether the export lookup succeeds.
    bool present = true;
    bool hasExport = true;
    // Each operation appends an entry here, so the tests compare whole call orders.
    std::vector<std::string> calls;
    std::string loadedPath;
    // The callback last passed to the export; null after a clear.
    ComCallback registered = nullptr;
    const wchar_t* answer = nullptr; // sent as kind 0 during a non-null registration
};
// The library operations are plain functions, so they reach the current test's record through this
// pointer. IrelComBinding sets it in SetUp and clears it in TearDown.
FakeLibrary* Fake = nullptr;
// The handle the load returns; find and free compare against it to tell their own module from any
// other.
HMODULE const FakeModule = reinterpret_cast<HMODULE>(0x5150);

// A non-null registration delivers answer as a group text before it returns, so a test can see
// what the client does with a text that arrives inside Start.
void IRELCOM_CALL FakeSetCallback(ComCallback callback)
{
    Fake->calls.push_back(callback ? "set" : "clear");
    Fake->registered = callback;
    if (callback && Fake->answer)
        callback(ComText_Group, Fake->answer);
}

HMODULE FakeLoad(const char* path)
{
    Fake->calls.push_back("load");
    Fake->loadedPath = path;
    return Fake->present ? FakeModule : nullptr;
}

// Returns FakeSetCallback whatever name is asked for, as long as the module is the one the load
// gave and hasExport is set; the name only goes into the call record.
FARPROC FakeFind(HMODULE module, const char* name)
{
    Fake->calls.push_back(std::string("find ") + name);
    if (module != FakeModule || !Fake->hasExport)
        return nullptr;
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeSetCallback));
}

// Any other module is recorded as "free other", an entry that no expected call list contains.
void FakeFree(HMODULE module)
{
    Fake->calls.push_back(module == FakeModule ? "free" : "free other");
}

const IrelComLibraryOps FakeOps = { FakeLoad, FakeFind, FakeFree };

class IrelComBinding : public IrelComTexts {
protected:
    // The base fixture resets the link and installs the hooks first; then this test's record and
    // library operations are put in place.
    void SetUp() override
    {
        IrelComTexts::SetUp();
        Fake = &library;
        IrelCom_SetLibraryOps(&FakeOps);
    }
    void TearDown() override
    {
        // Unload runs while the operations and Fake are still set, because the operations write
        // through Fake.
        IrelCom_Unload();
        IrelCom_SetLibraryOps(nullptr);
        Fake = nullptr;
        IrelComTexts::TearDown();
    }
    FakeLibrary library;
};

// The folder of the test program found another way: the file the running
// image was mapped from.
TEST_F(IrelComBinding, DllPathIsBesideTheProgram)
{
    // The image path comes back with its length in length. Cutting after the last backslash keeps
    // the folder with its trailing separator; the library's file name is added to it and compared
    // with the result ignoring case.
    char image[MAX_PATH * 4];
    DWORD length = sizeof image;
    ASSERT_TRUE(QueryFullProcessImageNameA(GetCurrentProcess(), 0, image, &length)) << GetLastError();
    std::string folder(image, length);
    folder.erase(folder.find_last_of('\\') + 1);
    const std::string path = IrelCom_GetDllPath();
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), -1,
                  (folder + "IrelRimoCom.dll").c_str(), -1),
        CSTR_EQUAL)
        << path << " is not in " << folder;
    // Removing the 15 characters of IrelRimoCom.dll leaves the folder, and the test program's own
    // file must exist in it.
    EXPECT_NE(GetFileAttributesA((path.substr(0, path.size() - 15) + "engine_tests.exe").c_str()),
        INVALID_FILE_ATTRIBUTES)
        << "the test program lies in that folder";
}

// The library sends LinkedGroup from inside the registration, so IrelCom_Linked is already true
// when Start returns. The registered callback must be IrelCom_OnServiceText itself.
TEST_F(IrelComBinding, StartRegistersAndTheAnswerArrivesInside)
{
    library.answer = LinkedGroup;
    ASSERT_TRUE(IrelCom_Start());
    EXPECT_EQ(library.loadedPath, IrelCom_GetDllPath());
    EXPECT_EQ(library.calls, (std::vector<std::string> { "load", "find ComSetCallback", "set" }));
    EXPECT_EQ(library.registered, &IrelCom_OnServiceText);
    EXPECT_TRUE(IrelCom_Linked);

    // Registration happens once per run.
    EXPECT_TRUE(IrelCom_Start());
    // A second Start while loaded returns true with no new load, lookup or registration.
    EXPECT_EQ(library.calls.size(), 3u);

    // Stop clears the registration before it frees the module, and afterwards the client reports
    // no library loaded.
    IrelCom_Stop();
    EXPECT_EQ(
        library.calls, (std::vector<std::string> { "load", "find ComSetCallback", "set", "clear", "free" }));
    EXPECT_FALSE(IrelCom_IsLoaded());
}

// A failed load ends the start at once: there is no export lookup, nothing is loaded and the link
// flag is untouched.
TEST_F(IrelComBinding, MissingLibraryFailsTheStart)
{
    library.present = false;
    EXPECT_FALSE(IrelCom_Start());
    EXPECT_FALSE(IrelCom_IsLoaded());
    EXPECT_EQ(library.calls, std::vector<std::string> { "load" });
    EXPECT_FALSE(IrelCom_Linked);
}

// A library without the export still counts as loaded and Start returns true, but nothing is
// registered, so Stop frees it without a clear.
TEST_F(IrelComBinding, LibraryWithoutTheExportLoadsAndRegistersNothing)
{
    library.hasExport = false;
    EXPECT_TRUE(IrelCom_Start());
    EXPECT_TRUE(IrelCom_IsLoaded());
    EXPECT_EQ(library.calls, (std::vector<std::string> { "load", "find ComSetCallback" }));
    IrelCom_Stop();
    EXPECT_EQ(library.calls, (std::vector<std::string> { "load", "find ComSetCallback", "free" }));
}

} // namespace
