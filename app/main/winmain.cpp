/*
 * Program entry: limits where DLLs are searched for, then runs the application with the command
 * line.
 */
#include "appmainutil.h"
#include "syslibtable.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    SysLib_RestrictDllSearch();
    return AppMain_Run(commandLine);
}
