#pragma once

#include <windows.h>

#include <cfgmgr32.h>

// The configuration manager, loaded at run time into a process-wide table that
// is never freed (SETUPAPI.DLL on the NT family, CFGMGR32.DLL on Windows 9x).
// Main thread only. The callers return a failure (never CR_SUCCESS) and write
// nothing when the DLL or the entry is missing.
bool CfgMgr_Load();

CONFIGRET CfgMgr_CallGetDevNodeStatus(PULONG status, PULONG problem, DEVINST devInst, ULONG flags);
CONFIGRET CfgMgr_CallGetDevNodeRegistryPropertyA(
    DEVINST devInst, ULONG property, PULONG type, PVOID buffer, PULONG length, ULONG flags);
CONFIGRET CfgMgr_CallGetDevNodeRegistryPropertyW(
    DEVINST devInst, ULONG property, PULONG type, PVOID buffer, PULONG length, ULONG flags);

// The status flags, 0 when they cannot be read.
ULONG CfgMgr_GetDevNodeStatus(DEVINST devInst);
bool CfgMgr_IsDevNodeStarted(DEVINST devInst);

// A registry property of the devnode in a new, terminated buffer that the
// caller frees with SysUtil_FreeMem; null when it is missing, empty or of
// another type than expected. The length reported is the property's, in bytes.
char* CfgMgr_GetDevNodePropertyA(DEVINST devInst, ULONG property, ULONG expectedType, ULONG* length);
wchar_t* CfgMgr_GetDevNodePropertyW(DEVINST devInst, ULONG property, ULONG expectedType, ULONG* length);
