/*
 * Writes whole files and extracts "BINRES" resources, taken from a module loaded as data or from
 * the running program. Extraction loads the resource and hands its bytes to SysUtil_WriteFile.
 * That function prepares the target, then creates or truncates it with CREATE_ALWAYS and writes
 * the data in a single call.
 */
#include "syssetupfileutil.h"

#include "scopedwin.h"
#include "setuplibutil.h"
#include "sysfileutil.h"
#include "syslibutil.h"
#include "sysresutil.h"

namespace {

const char kBinResType[] = "BINRES";

// A module loaded as data for its resources; freed when the owner goes.
class ScopedDataModule {
public:
    // A null file leaves the module null, and the caller then uses the running program. Loading as
    // a data file with references unresolved runs none of the module's code.
    explicit ScopedDataModule(const char* file)
        : Module(file ? LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES)
                      : nullptr)
    {
    }
    ~ScopedDataModule()
    {
        if (Module)
            FreeLibrary(Module);
    }
    ScopedDataModule(const ScopedDataModule&) = delete;
    ScopedDataModule& operator=(const ScopedDataModule&) = delete;

    HMODULE Get() const { return Module; }

private:
    HMODULE Module;
};

} // namespace

DWORD SysUtil_WriteFile(const char* path, const void* data, DWORD size)
{
    if (!path)
        return ERROR_PATH_NOT_FOUND;
    DWORD error = SysUtil_PrepareTargetFile(path);
    if (error)
        return error;
    ScopedHandle file(
        SysUtil_CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr));
    if (!file.IsValid())
        return GetLastError();
    // An empty resource still leaves an empty file, since CREATE_ALWAYS has already created or
    // truncated it.
    if (size == 0)
        return 0;
    DWORD written = 0;
    if (!WriteFile(file.Get(), data, size, &written, nullptr))
        return GetLastError();
    // A short write leaves the shortened file in place.
    return written == size ? 0 : ERROR_WRITE_FAULT;
}

DWORD SysUtil_GetResourceSize(HMODULE module, const char* type, const char* name, DWORD* size)
{
    DWORD error = 0;
    SysUtil_LoadResource(module, type, name, size, &error);
    return error;
}

DWORD SysUtil_GetBinResSize(WORD id)
{
    DWORD size = 0;
    // Any error reads as size 0, so callers cannot tell it from an empty resource.
    if (SysUtil_GetResourceSize(GetModuleHandleA(nullptr), kBinResType, MAKEINTRESOURCEA(id), &size))
        return 0;
    return size;
}

DWORD SysUtil_ExtractBinRes(const char* moduleFile, const char* path, WORD id)
{
    ScopedDataModule loaded(moduleFile);
    // Only a given file that failed to load is an error here. The data points into the loaded
    // module, which stays loaded until after the write.
    if (moduleFile && !loaded.Get())
        return GetLastError();
    HMODULE module = moduleFile ? loaded.Get() : GetModuleHandleA(nullptr);
    DWORD size = 0;
    DWORD error = 0;
    const void* data = SysUtil_LoadResource(module, kBinResType, MAKEINTRESOURCEA(id), &size, &error);
    if (!data)
        return error;
    return SysUtil_WriteFile(path, data, size);
}

DWORD SysUtil_RemoveDirectoryForced(const char* path)
{
    // A failure to clear the attributes, as for a missing folder, returns 0 without trying the
    // removal.
    if (!SysUtil_SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL))
        return 0;
    return SysUtil_RemoveDirectoryA(path) ? 0 : GetLastError();
}
