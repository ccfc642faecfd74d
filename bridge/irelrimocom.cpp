#include "servicebridge.h"

// The library's only export.
extern "C" __declspec(dllexport) void IRELCOM_CALL ComSetCallback(ComCallback callback)
{
    IrelRimoCom_SetCallback(callback);
}
