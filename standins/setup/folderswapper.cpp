// Plays a user who swaps a folder for a link while an elevated program works
// in it: RimoFolderSwapper.exe FOLDER TARGET EVENTS. While the manual-reset
// event EVENTS.run is set it renames FOLDER to FOLDER.swapped, puts a link to
// TARGET at FOLDER, and undoes both, as fast as it can. When the event is
// reset it puts everything back and sets EVENTS.idle, again and again while
// idle; EVENTS.quit ends it. A Wine program on purpose: Wine enforces share
// modes only among its own processes. Its exit code is the number of swaps
// that put the link in place; -2 for a bad command line, -3 without the events.
#include "testlink.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr DWORD kIdleTickMs = 2;

std::string Narrow(const wchar_t* text)
{
    int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? length : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

HANDLE Event(const std::wstring& name)
{
    return OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name.c_str());
}

class Swapper {
public:
    Swapper(const std::string& folder, const std::string& target)
        : Folder(folder)
        , Aside(folder + ".swapped")
        , Target(target)
    {
    }
    // One swap and its undoing; true when the link stood in the folder's place.
    bool SwapOnce()
    {
        if (!MoveFileExA(Folder.c_str(), Aside.c_str(), 0))
            return false;
        bool linked = TestLink_Make(Target, Folder) == 0;
        SwitchToThread();
        if (linked)
            TestLink_Remove(Folder);
        Restore();
        return linked;
    }
    // The folder back at its name, unless another one was made there meanwhile.
    void Restore()
    {
        if (GetFileAttributesA(Aside.c_str()) != INVALID_FILE_ATTRIBUTES)
            MoveFileExA(Aside.c_str(), Folder.c_str(), 0);
    }

private:
    std::string Folder;
    std::string Aside;
    std::string Target;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 4)
        return -2;
    std::wstring events = argv[3];
    HANDLE run = Event(events + L".run");
    HANDLE idle = Event(events + L".idle");
    HANDLE quit = Event(events + L".quit");
    if (!run || !idle || !quit)
        return -3;
    Swapper swapper(Narrow(argv[1]), Narrow(argv[2]));
    int swaps = 0;
    HANDLE wake[] = { quit, run };
    for (;;) {
        if (WaitForSingleObject(quit, 0) == WAIT_OBJECT_0)
            return swaps;
        if (WaitForSingleObject(run, 0) == WAIT_OBJECT_0) {
            swaps += swapper.SwapOnce() ? 1 : 0;
            continue;
        }
        // Said again and again while idle: the test resets the event and
        // waits for it, which then means every swap is undone.
        swapper.Restore();
        SetEvent(idle);
        WaitForMultipleObjects(2, wake, FALSE, kIdleTickMs);
    }
}
