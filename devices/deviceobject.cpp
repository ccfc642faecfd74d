/*
 * Releases a device's owned strings; SetPath frees the old path before taking ownership of the new
 * one.
 */
#include "deviceobject.h"

#include "strutil.h"

clDevice::~clDevice()
{
    FreeName();
    FreePath();
}

void clDevice::SetPath(char* path)
{
    FreePath();
    Path = path;
}

void clDevice::FreePath()
{
    SysUtil_FreeMem(Path);
    Path = nullptr;
}

void clDevice::FreeName()
{
    SysUtil_FreeMem(Name);
    Name = nullptr;
}
