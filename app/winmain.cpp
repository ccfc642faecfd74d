/*
 * Hands the wide-character command line to AppMain_Run and returns its result as the exit code.
 */
#include "appmainutil.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    return AppMain_Run(commandLine);
}
