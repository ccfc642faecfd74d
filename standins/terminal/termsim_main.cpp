// termsim.exe: the terminal simulator as a program, for runs of the tray
// application. Prints every output report it receives; reads commands from
// standard input and ends on "quit", on Ctrl+C or when the event
// "Local\RimoTermSim.<tag>.quit" is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "screenpixels.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "termsimpictures.h"

namespace {

// Named from the tag, so another process can end this one by setting it; main waits on it.
HANDLE QuitEvent = nullptr;
FILE* Log = nullptr;
// What each device shows; the reports arrive on the simulator's thread.
std::mutex ShownLock;
// A device seen first gets an empty state through operator[].
std::map<int, TerminalProtocolState> Shown;

// Runs on a thread of its own; returning TRUE stops the default end of the process, so main can
// stop the simulator and close the log.
BOOL WINAPI OnConsoleControl(DWORD)
{
    SetEvent(QuitEvent);
    return TRUE;
}

// Runs on the simulator's thread as its sink. A line reads like "  1234.567 ms  device 0  3 bytes:
// 01 02 ff".
void PrintReport(const TerminalSimulator::Report& report)
{
    {
        std::lock_guard<std::mutex> lock(ShownLock);
        Shown[report.Device].Apply(report.Bytes.data(), report.Bytes.size());
    }
    std::string line;
    char piece[64];
    std::snprintf(piece, sizeof piece, "%10.3f ms  device %d  %zu bytes:", report.TimeMs, report.Device,
        report.Bytes.size());
    line += piece;
    for (uint8_t byte : report.Bytes) {
        std::snprintf(piece, sizeof piece, " %02x", byte);
        line += piece;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (Log) {
        std::fprintf(Log, "%s\n", line.c_str());
        std::fflush(Log);
    }
}

// What a device's LEDs show and the screen, read together: two pictures taken
// apart would show different moments of a moving screen.
bool WritePictures(int device, const std::string& folder)
{
    TerminalProtocolState shown;
    {
        std::lock_guard<std::mutex> lock(ShownLock);
        shown = Shown[device];
    }
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return TermsimPictures_Write(folder, shown, w, h, ScreenPixels(POINT { 0, 0 }, w, h));
}

void Usage()
{
    std::fprintf(stderr,
        "usage: termsim [--tag TAG] [--terminals N] [--others N] [--log FILE]\n"
        "commands: plug I | unplug I | disappear I | fail I on|off | stall I MS | list\n"
        "          | show I (what its LEDs show) | png I FILE (a picture of them)\n"
        "          | outline I FILE (them around a screen outline)\n"
        "          | pictures I DIR (DIR\\leds.png, the outline, DIR\\screen.png, the screen, and "
        "DIR\\pair.png,\n"
        "            both in one picture, all of one moment)\n"
        "          | quit\n");
}

// %n stores where the third field starts but is not counted in fields, so "png 0 C:\My
// Pictures\a.png" gives fields 3, arg "C:\My" and file "C:\My Pictures\a.png".
void Execute(TerminalSimulator& sim, const char* line, int devices)
{
    char verb[32] = {};
    char arg[MAX_PATH] = {};
    int device = -1;
    int argAt = 0;
    int fields = std::sscanf(line, "%31s %d %n%259s", verb, &device, &argAt, arg);
    std::string command = verb;
    // A file name is the rest of the line, blanks included.
    std::string file = fields == 3 ? std::string(line + argAt) : std::string();
    while (!file.empty() && (file.back() == '\n' || file.back() == '\r' || file.back() == ' '))
        file.pop_back();
    bool ok = true;
    if (command == "quit") {
        SetEvent(QuitEvent);
    } else if (command == "list") {
        // Indices 0 to devices - 1 match the added devices because AddDevice takes the first free
        // slot of a fresh simulator.
        for (int i = 0; i < devices; ++i)
            std::printf("device %d: %s\n", i, sim.InterfacePath(i).c_str());
    } else if (command == "plug" && fields >= 2) {
        ok = sim.Plug(device);
    } else if (command == "unplug" && fields >= 2) {
        ok = sim.Unplug(device);
    } else if (command == "disappear" && fields >= 2) {
        ok = sim.Disappear(device);
    } else if (command == "fail" && fields == 3) {
        // Any word but "on" turns the failure off.
        ok = sim.SetFailWrites(device, std::strcmp(arg, "on") == 0);
    } else if (command == "stall" && fields == 3) {
        // A value that is not a number gives 0, a stall that ends on the next turn.
        ok = sim.StallWrites(device, static_cast<DWORD>(std::atoi(arg)));
    } else if (command == "show" && fields >= 2) {
        std::lock_guard<std::mutex> lock(ShownLock);
        std::printf("device %d\n%s", device, Shown[device].Describe().c_str());
    } else if (command == "png" && fields == 3) {
        std::lock_guard<std::mutex> lock(ShownLock);
        if (!Shown[device].WritePng(file))
            std::printf("cannot write %s\n", file.c_str());
    } else if (command == "outline" && fields == 3) {
        std::lock_guard<std::mutex> lock(ShownLock);
        if (!Shown[device].WriteOutlinePng(file))
            std::printf("cannot write %s\n", file.c_str());
    } else if (command == "pictures" && fields == 3) {
        if (!WritePictures(device, file))
            std::printf("cannot write the pictures into %s\n", file.c_str());
    } else if (!command.empty()) {
        Usage();
        return;
    }
    // False comes from a simulator call given an out-of-range or undefined index.
    if (!ok)
        std::printf("no device %d\n", device);
    std::fflush(stdout);
}

} // namespace

// Options come in pairs: one without a value, or an unknown one, prints the usage and returns 2. A
// count that is not a number gives 0.
int main(int argc, char** argv)
{
    std::string tag = "default";
    int terminals = 1;
    int others = 0;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            Usage();
            return 2;
        }
        if (option == "--tag")
            tag = value;
        else if (option == "--terminals")
            terminals = std::atoi(value);
        else if (option == "--others")
            others = std::atoi(value);
        else if (option == "--log")
            Log = std::fopen(value, "w");
        else {
            Usage();
            return 2;
        }
        ++i;
    }

    QuitEvent = CreateEventA(nullptr, TRUE, FALSE, ("Local\\RimoTermSim." + tag + ".quit").c_str());
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    TerminalSimulator sim(tag);
    sim.SetReportSink(PrintReport);
    if (!QuitEvent || !sim.Start()) {
        std::fprintf(stderr, "termsim: cannot start the simulator \"%s\"\n", tag.c_str());
        return 1;
    }
    int devices = 0;
    // Terminals come first, then the others; adding stops once AddDevice finds no free slot.
    for (int i = 0; i < terminals + others; ++i) {
        int device = sim.AddDevice(
            i < terminals ? TerminalSimulator::TerminalSpec() : TerminalSimulator::OtherSpec());
        if (device < 0)
            break;
        sim.Plug(device);
        std::printf("device %d: %s\n", device, sim.InterfacePath(device).c_str());
        ++devices;
    }
    std::fflush(stdout);

    // Standard input may be closed (a run in the background): then only the
    // event or Ctrl+C ends the program.
    std::thread reader([&] {
        char line[256];
        while (std::fgets(line, sizeof line, stdin))
            Execute(sim, line, devices);
    });
    reader.detach();
    // Every way to quit ends here: the quit command, Ctrl+C, or the event set from outside.
    WaitForSingleObject(QuitEvent, INFINITE);
    sim.Stop();
    if (Log)
        std::fclose(Log);
    ExitProcess(0); // also ends the reader, which may still wait for input
}
