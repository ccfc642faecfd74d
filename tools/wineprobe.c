/* Run by the Wine harness at its start: prints the pointer width of this
   flavour's programs, so the harness learns that such a program ran.
   With --hold-desktop it keeps a hidden window on the desktop until the
   wineserver ends, so that Wine's desktop process stays up for the harness's
   life instead of being started anew by (and holding the streams of) a test. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static int HoldDesktop(void)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    MSG msg;
    if (!window)
        return 1;
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--hold-desktop") == 0)
        return HoldDesktop();
    printf("%u-bit\n", (unsigned)(sizeof(void*) * 8));
    return 0;
}
