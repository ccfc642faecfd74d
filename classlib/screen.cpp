#include "screen.h"

#include <windows.h>

int TScreen::GetWidth() const
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int TScreen::GetHeight() const
{
    return GetSystemMetrics(SM_CYSCREEN);
}

TScreen* ScreenInstance()
{
    // Never destroyed: forms still ask for it while the application frees them at exit.
    static auto* screen = new TScreen();
    return screen;
}
