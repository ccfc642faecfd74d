/* Run by the Wine harness at its start: prints the pointer width of this
   flavour's programs, so the harness learns that such a program ran.
   With --hold-desktop it keeps a hidden window on the desktop until the
   wineserver ends, so that Wine's desktop process stays up for the harness's
   life instead of being started anew by (and holding the streams of) a test.
   With --desktop-held it waits until that window exists: the holder starts in
   the background, and a test that reaches the desktop first starts the desktop
   process with its own streams, which the holder then keeps alive. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static const wchar_t kHoldTitle[] = L"rimo-wineprobe-desktop-hold";

static int HoldDesktop(void)
{
    HWND window = CreateWindowExW(0, L"STATIC", kHoldTitle, WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    MSG msg;
    if (!window)
        return 1;
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

/* 0 once the holder's window exists, 1 when it did not show within the bound. */
static int WaitForDesktopHeld(void)
{
    int i;
    for (i = 0; i < 1200; ++i) {
        if (FindWindowW(L"STATIC", kHoldTitle))
            return 0;
        Sleep(50);
    }
    fprintf(stderr, "rimo_wineprobe: no program holds the desktop\n");
    return 1;
}

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--hold-desktop") == 0)
        return HoldDesktop();
    if (argc > 1 && strcmp(argv[1], "--desktop-held") == 0)
        return WaitForDesktopHeld();
    printf("%u-bit\n", (unsigned)(sizeof(void*) * 8));
    return 0;
}
