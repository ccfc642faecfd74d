// A service for the setup tests, registered by them with the service
// manager of the prefix. Its command line is BEHAVIOUR SERVICE-NAME, with
// the behaviours:
//   stops     stops when asked
//   pending   answers a stop with STOP_PENDING and stays there
//   refuses   does not accept the stop control (ControlService gives 1052)
// Whatever its behaviour, it reports STOPPED and ends when the test sets
// the event "Global\RimoSetupServiceEnd-SERVICE-NAME", and by itself after
// two minutes, so none outlives the tests.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr DWORD kLifetimeMs = 120000;

enum class Behaviour { Stops, Pending, Refuses };

Behaviour gBehaviour = Behaviour::Stops;
SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
char* gName = nullptr;
HANDLE gStopped = nullptr;

void Report(DWORD state, DWORD accepted)
{
    SERVICE_STATUS status {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = accepted;
    status.dwWaitHint = state == SERVICE_STOP_PENDING ? 1000 : 0;
    SetServiceStatus(gStatusHandle, &status);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*)
{
    if (control == SERVICE_CONTROL_INTERROGATE)
        return NO_ERROR;
    if (control != SERVICE_CONTROL_STOP)
        return ERROR_CALL_NOT_IMPLEMENTED;
    Report(SERVICE_STOP_PENDING, 0);
    if (gBehaviour == Behaviour::Stops)
        SetEvent(gStopped);
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, char**)
{
    gStatusHandle = RegisterServiceCtrlHandlerExA(gName, Handler, nullptr);
    if (!gStatusHandle)
        return;
    std::string endName = std::string("Global\\RimoSetupServiceEnd-") + gName;
    HANDLE end = OpenEventA(SYNCHRONIZE, FALSE, endName.c_str());
    Report(SERVICE_RUNNING, gBehaviour == Behaviour::Refuses ? 0 : SERVICE_ACCEPT_STOP);
    HANDLE waits[] = { gStopped, end };
    WaitForMultipleObjects(end ? 2 : 1, waits, FALSE, kLifetimeMs);
    Report(SERVICE_STOPPED, 0);
}

Behaviour BehaviourOf(const char* word)
{
    if (!std::strcmp(word, "pending"))
        return Behaviour::Pending;
    if (!std::strcmp(word, "refuses"))
        return Behaviour::Refuses;
    return Behaviour::Stops;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    gBehaviour = BehaviourOf(argv[1]);
    gName = argv[2];
    gStopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SERVICE_TABLE_ENTRYA table[] = { { gName, ServiceMain }, { nullptr, nullptr } };
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
