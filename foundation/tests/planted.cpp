// A DLL placed beside the test program, to show that system tables never load it.
extern "C" __declspec(dllexport) int GetTickCount()
{
    return 0;
}
