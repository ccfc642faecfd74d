/*
 * Registers each window class name at most once per process, remembering names in a static set; a
 * class already registered elsewhere also counts as success.
 */
#include "windowclass.h"

#include <set>
#include <string>

bool EnsureWindowClass(const wchar_t* name, WNDPROC proc, HICON icon)
{
    static std::set<std::wstring> registered;
    if (registered.count(name))
        return true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // No CS_DBLCLKS: every press is a press.
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    registered.insert(name);
    return true;
}
