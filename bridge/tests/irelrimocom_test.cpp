// The real library against the service stand-in, across processes.
#include "irelrimocomids.h"
#include "irelservice.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <wrl/client.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

struct Received {
    int kind;
    std::wstring text;
    DWORD thread;
};
std::vector<Received> GotA;
std::vector<Received> GotB;

void IRELCOM_CALL RecordA(int kind, const wchar_t* text)
{
    GotA.push_back({ kind, text ? text : L"(null)", GetCurrentThreadId() });
}

void IRELCOM_CALL RecordB(int kind, const wchar_t* text)
{
    GotB.push_back({ kind, text ? text : L"(null)", GetCurrentThreadId() });
}

const wchar_t GroupDocument[]
    = L"<device key=\"Group\"><ledlist><locationname>Terminal 1</locationname></ledlist></device>";

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps the trailing backslash, so a file name can be appended directly.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Runs the stand-in with one option and gives its exit code.
DWORD RunStandin(const wchar_t* option)
{
    std::wstring command = L"\"" + ProgramFolder() + L"IrelServiceStandin.exe\" " + option;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line buffer, so a writable string is passed.
    if (!CreateProcessW(
            nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return GetLastError();
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Runs this thread's message loop until done() or 10 s have passed. COM
// delivers incoming calls through it: the service's events, and the calls an
// ending stand-in makes to release what it holds of ours.
bool PumpUntil(const std::function<bool()>& done)
{
    ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
        MSG message;
        // All waiting messages are drained before the check, so an event delivered in this pass
        // already counts.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (done())
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

// Waits until no stand-in server runs (it ends a moment after its last
// reference goes).
bool WaitForNoStandin()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    bool allGone = true;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"IrelServiceStandin.exe") != 0)
            continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process) {
            allGone = allGone && PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; });
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    return allGone;
}

// Puts the service's registration back whatever a test did to it.
struct RegistrationGuard {
    // Re-registers even when the test failed midway, so later tests still find the service.
    ~RegistrationGuard() { RunStandin(L"/RegServer"); }
};

// The main thread stays in one apartment for the whole run, and one reference
// keeps the stand-in up between tests, so that no test meets a server that is
// just ending.
class ComApartment : public testing::Environment {
public:
    // A single-threaded apartment, as the bridge requires; the tests call the bridge from this
    // thread.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override;
};
testing::Environment* const Apartment = testing::AddGlobalTestEnvironment(new ComApartment);

ComPtr<IServiceStandinControl> SharedControl;

void ComApartment::TearDown()
{
    SharedControl.Reset();
    CoUninitialize();
}

class BridgeTest : public testing::Test {
protected:
    void SetUp() override
    {
        GotA.clear();
        GotB.clear();
        // Once a connection has pinned the library, FreeLibrary leaves it loaded and its globals
        // survive between tests; the null registration in TearDown is what returns them to no
        // callback and no connection.
        module = LoadLibraryW(L"IrelRimoCom.dll");
        ASSERT_NE(module, nullptr) << GetLastError();
        setCallback = reinterpret_cast<ComSetCallbackProc>(
            reinterpret_cast<void*>(GetProcAddress(module, IrelCom_ExportName)));
        ASSERT_NE(setCallback, nullptr);
        ASSERT_TRUE(Control());
    }

    void TearDown() override
    {
        // Clearing first ends any subscription while the library is surely still loaded.
        if (setCallback)
            setCallback(nullptr);
        if (module)
            FreeLibrary(module);
    }

    // Reaches the stand-in (starting it when needed) and sets its test defaults.
    bool Control()
    {
        if (!SharedControl) {
            HRESULT hr = CoCreateInstance(
                CLSID_IrelServiceStandin, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&SharedControl));
            EXPECT_EQ(hr, S_OK) << "the service stand-in is not registered in the prefix";
            if (FAILED(hr))
                return false;
        }
        control = SharedControl;
        BSTR document = SysAllocString(GroupDocument);
        control->SetGroupDocument(document);
        SysFreeString(document);
        control->SetQueryResult(S_OK);
        control->SetAdviseResult(S_OK);
        logStart = Log().size();
        control->EventsDone(&eventsStart);
        return true;
    }

    void ReleaseControl()
    {
        control.Reset();
        SharedControl.Reset();
    }

    // What the stand-in logged since the test began.
    std::wstring Log()
    {
        BSTR text = nullptr;
        if (FAILED(control->Log(&text)))
            return L"(no log)";
        std::wstring log(text, SysStringLen(text));
        SysFreeString(text);
        // Clamped so a log shorter than the saved offset gives an empty text instead of substr
        // throwing.
        return log.substr(std::min(logStart, log.size()));
    }

    LONG Sinks()
    {
        LONG count = -1;
        control->SinkCount(&count);
        return count;
    }

    void RaiseText(const wchar_t* text)
    {
        BSTR value = text ? SysAllocString(text) : nullptr;
        ASSERT_EQ(control->RaiseText(value), S_OK);
        SysFreeString(value);
    }

    // Runs the message loop until the stand-in has delivered `count` events
    // of this test.
    bool DeliverEvents(LONG count)
    {
        return PumpUntil([&] {
            LONG done = 0;
            control->EventsDone(&done);
            // Counted from the events done when the test began: with eventsStart 5 and count 2 it
            // waits until 7.
            return done - eventsStart >= count;
        });
    }

    static std::vector<std::wstring> Lines(const std::wstring& text)
    {
        std::vector<std::wstring> lines;
        for (size_t at = 0, end; (end = text.find(L'\n', at)) != std::wstring::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }

    HMODULE module = nullptr;
    ComSetCallbackProc setCallback = nullptr;
    ComPtr<IServiceStandinControl> control;
    size_t logStart = 0;
    LONG eventsStart = 0;
};

TEST_F(BridgeTest, GroupDocumentArrivesInsideTheRegistrationThenEachEvent)
{
    // The group document is delivered synchronously inside the registering call, before any
    // message is pumped.
    setCallback(RecordA);
    ASSERT_EQ(GotA.size(), 1u) << "kind 0 must arrive before ComSetCallback returns";
    EXPECT_EQ(GotA[0].kind, ComText_Group);
    EXPECT_EQ(GotA[0].text, GroupDocument);
    EXPECT_EQ(Sinks(), 1);

    RaiseText(L"<device key=\"Terminal\"><ingroup>1");
    RaiseText(L"second");
    ASSERT_TRUE(DeliverEvents(2));
    ASSERT_EQ(GotA.size(), 3u);
    EXPECT_EQ(GotA[1].kind, ComText_Terminal);
    EXPECT_EQ(GotA[1].text, L"<device key=\"Terminal\"><ingroup>1");
    EXPECT_EQ(GotA[2].kind, ComText_Terminal);
    EXPECT_EQ(GotA[2].text, L"second");
    for (const Received& r : GotA)
        EXPECT_EQ(r.thread, GetCurrentThreadId());
    std::vector<std::wstring> log = Lines(Log());
    // Four lines: the query, the advise, then one line per event carrying its overall running
    // number.
    ASSERT_EQ(log.size(), 4u) << Log();
    EXPECT_EQ(log[0], L"Query");
    EXPECT_EQ(log[1].rfind(L"Advise ", 0), 0u) << log[1];
    EXPECT_EQ(log[2], L"Event " + std::to_wstring(eventsStart + 1) + L" to 1");
    EXPECT_EQ(log[3], L"Event " + std::to_wstring(eventsStart + 2) + L" to 1");
}

TEST_F(BridgeTest, NullBeforeAnyConnectionOnlyClears)
{
    setCallback(nullptr);
    EXPECT_EQ(Log(), L"");
    EXPECT_EQ(Sinks(), 0);
    setCallback(RecordA);
    ASSERT_EQ(GotA.size(), 1u);
    EXPECT_EQ(Sinks(), 1);
}

TEST_F(BridgeTest, NullAfterAConnectionUnsubscribes)
{
    setCallback(RecordA);
    ASSERT_EQ(Sinks(), 1);
    setCallback(nullptr);
    EXPECT_EQ(Sinks(), 0);
    EXPECT_NE(Log().find(L"Unadvise"), std::wstring::npos) << Log();
    // The event is still raised after unsubscribing, and it must not reach the callback.
    RaiseText(L"nobody hears this");
    ASSERT_TRUE(DeliverEvents(1));
    EXPECT_EQ(GotA.size(), 1u);
    EXPECT_NE(Log().find(L" to 0\n"), std::wstring::npos) << Log();
}

TEST_F(BridgeTest, ALateCallAfterUnsubscribingFindsTheSinkDisconnected)
{
    setCallback(RecordA);
    setCallback(nullptr);
    LONG late = S_OK;
    BSTR text = SysAllocString(L"late");
    ASSERT_EQ(control->CallReleasedSink(text, &late), S_OK);
    SysFreeString(text);
    EXPECT_TRUE(FAILED(late)) << std::hex << late;
    EXPECT_EQ(GotA.size(), 1u);
}

TEST_F(BridgeTest, TheLibraryStaysLoadedOnceConnected)
{
    setCallback(RecordA);
    setCallback(nullptr);
    // Pinned on connecting, the library stays mapped after this last FreeLibrary.
    FreeLibrary(module);
    module = nullptr;
    EXPECT_NE(GetModuleHandleW(L"IrelRimoCom.dll"), nullptr);
    setCallback = nullptr;
}

TEST_F(BridgeTest, TwoRegistrationsMakeOneConnectionAndEventsGoToTheLatest)
{
    setCallback(RecordA);
    // With a connection present, a second non-null registration only replaces the callback: no new
    // query, no new subscription.
    setCallback(RecordB);
    EXPECT_EQ(Sinks(), 1);
    EXPECT_EQ(GotA.size(), 1u);
    EXPECT_TRUE(GotB.empty()) << "a second registration must not query again";
    RaiseText(L"event");
    ASSERT_TRUE(DeliverEvents(1));
    EXPECT_EQ(GotA.size(), 1u);
    ASSERT_EQ(GotB.size(), 1u);
    EXPECT_EQ(GotB[0].kind, ComText_Terminal);
    EXPECT_EQ(GotB[0].text, L"event");
}

TEST_F(BridgeTest, EventsWithoutATextFirstArgumentAreNotForwarded)
{
    setCallback(RecordA);
    // A number argument and an empty argument list are both dropped by the sink, so only the third
    // event's text arrives.
    ASSERT_EQ(control->RaiseNumber(5), S_OK);
    ASSERT_EQ(control->RaiseWithoutArguments(), S_OK);
    // A null text cannot be sent across: it arrives as an empty one (measured);
    // the sink's own test covers it.
    RaiseText(L"after");
    ASSERT_TRUE(DeliverEvents(3));
    ASSERT_EQ(GotA.size(), 2u);
    EXPECT_EQ(GotA[1].text, L"after");
}

TEST_F(BridgeTest, AFailedQueryStillSubscribes)
{
    // S_FALSE counts as failure too, since only S_OK with a text is forwarded.
    const HRESULT failures[] = { E_FAIL, S_FALSE };
    for (HRESULT failure : failures) {
        ASSERT_EQ(control->SetQueryResult(failure), S_OK);
        setCallback(RecordA);
        EXPECT_TRUE(GotA.empty()) << std::hex << failure;
        EXPECT_EQ(Sinks(), 1);
        setCallback(nullptr);
    }
}

TEST_F(BridgeTest, AQueryAnsweringANullTextSendsNothing)
{
    // The query then answers with no text, so the registration subscribes but forwards nothing.
    ASSERT_EQ(control->SetGroupDocument(nullptr), S_OK);
    setCallback(RecordA);
    EXPECT_TRUE(GotA.empty()) << "kind " << GotA[0].kind;
    EXPECT_EQ(Sinks(), 1);
    RaiseText(L"event");
    ASSERT_TRUE(DeliverEvents(1));
    EXPECT_EQ(GotA.size(), 1u);
}

TEST_F(BridgeTest, AFailedSubscriptionIsTriedAgainByTheNextRegistration)
{
    // The query still runs and is forwarded before the failed Advise, and nothing is kept, so the
    // next registration finds no connection.
    ASSERT_EQ(control->SetAdviseResult(E_FAIL), S_OK);
    setCallback(RecordA);
    EXPECT_EQ(GotA.size(), 1u);
    EXPECT_EQ(Sinks(), 0);
    ASSERT_EQ(control->SetAdviseResult(S_OK), S_OK);
    setCallback(RecordA);
    // The retry is a full connection, so the query and its kind 0 text repeat.
    EXPECT_EQ(GotA.size(), 2u) << "the retry repeats the query";
    EXPECT_EQ(Sinks(), 1);
}

TEST_F(BridgeTest, ASubscriptionAnsweredWithAnotherSuccessCodeIsEnded)
{
    // An Advise answering S_FALSE is treated as failure, and the cookie it gave lets the bridge's
    // connection teardown unadvise it.
    ASSERT_EQ(control->SetAdviseResult(S_FALSE), S_OK);
    setCallback(RecordA);
    EXPECT_EQ(Sinks(), 0) << "the service kept a sink nobody listens to: " << Log();
    EXPECT_NE(Log().find(L"Unadvise "), std::wstring::npos) << Log();
    ASSERT_EQ(control->SetAdviseResult(S_OK), S_OK);
    setCallback(RecordA);
    EXPECT_EQ(Sinks(), 1) << "one subscription after the retry";
}

TEST_F(BridgeTest, AThreadOutsideASingleThreadedApartmentDoesNotConnect)
{
    size_t arrived = 99;
    // In a multithreaded apartment the bridge skips connecting, since events would arrive on COM's
    // threads.
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        setCallback(RecordA);
        arrived = GotA.size();
        setCallback(nullptr);
        CoUninitialize();
    });
    worker.join();
    EXPECT_EQ(arrived, 0u);
    EXPECT_EQ(Log().find(L"Query"), std::wstring::npos) << Log();
    EXPECT_EQ(Sinks(), 0);

    setCallback(RecordA);
    EXPECT_EQ(GotA.size(), 1u);
    EXPECT_EQ(Sinks(), 1);
}

TEST_F(BridgeTest, WithoutTheServiceNothingArrivesUntilALaterRegistration)
{
    RegistrationGuard guard;
    ReleaseControl();
    ASSERT_TRUE(WaitForNoStandin());
    ASSERT_EQ(RunStandin(L"/UnregServer"), 0u);

    setCallback(RecordA);
    EXPECT_TRUE(GotA.empty());
    // With the class unregistered, the registration must fail without starting a server.
    ASSERT_TRUE(WaitForNoStandin()) << "a registration without the service started it";

    ASSERT_EQ(RunStandin(L"/RegServer"), 0u);
    ASSERT_TRUE(Control());
    EXPECT_EQ(Sinks(), 0);
    // The failed registration left no connection behind, so this one connects and queries.
    setCallback(RecordA);
    ASSERT_EQ(GotA.size(), 1u);
    EXPECT_EQ(GotA[0].kind, ComText_Group);
    EXPECT_EQ(Sinks(), 1);
}

} // namespace
