/*
 * Binds the service library at run time through a replaceable loader table, and receives the
 * service's texts through a callback it registers. Each nonempty text is copied, then parsed as a
 * group or terminal document to decide whether the terminal is in a lighting group. A "yes" sets
 * IrelCom_Linked at once; a "no" starts a countdown that IrelCom_Tick advances, and it clears the
 * flag only when the countdown ends. IrelCom_Start loads and registers, while IrelCom_Stop clears
 * the callback before the module is freed.
 */
#include "irelcomclient.h"

#include "mainuihooks.h"

#include <cwchar>
#include <memory>
#include <new>
#include <vector>

bool IrelCom_Linked = false;
// Started by a parse result of 0 and stopped by a result of 1; Count holds the ticks since the
// last start.
IrelComCountdown IrelCom_Release = { false, 0 };

namespace {

HMODULE Win32Load(const char* path)
{
    return LoadLibraryA(path);
}

FARPROC Win32Find(HMODULE module, const char* name)
{
    return GetProcAddress(module, name);
}

void Win32Free(HMODULE module)
{
    FreeLibrary(module);
}

constexpr IrelComLibraryOps Win32Ops = { Win32Load, Win32Find, Win32Free };

// Every load, lookup and free goes through this table, so a table a test installs sees all of
// them.
const IrelComLibraryOps* Ops = &Win32Ops;

// The binding record: exists from a successful load until the unload.
struct Binding {
    HMODULE Module;
    ComSetCallbackProc SetCallback;
};
// Null exactly while nothing is loaded; IrelCom_Load, IrelCom_Start and IrelCom_IsLoaded all test
// it.
std::unique_ptr<Binding> Bound;

// Owned copy that the parsers read; it is replaced only when a new copy succeeds.
std::unique_ptr<wchar_t[]> LastText;

bool StartsWith(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The rest of the window after the ">" of the first tag beginning with prefix.
bool FindTextAfterTag(std::wstring_view window, std::wstring_view prefix, std::wstring_view& rest)
{
    IrelComSpan tag;
    if (!IrelCom_FindTag(window, prefix, tag))
        return false;
    // The +1 steps past the ">": for L"<a>xy" the tag is {0, 2}, so rest starts at 3, giving
    // L"xy".
    rest = window.substr(size_t(tag.Start) + size_t(tag.Length) + 1);
    return true;
}

bool FindContent(std::wstring_view window, std::wstring_view closingPrefix, std::wstring_view& content)
{
    IrelComSpan span;
    if (!IrelCom_FindElementContent(window, closingPrefix, span))
        return false;
    content = window.substr(size_t(span.Start), size_t(span.Length));
    return true;
}

bool CopyText(const wchar_t* text)
{
    size_t length = wcslen(text);
    std::unique_ptr<wchar_t[]> copy(new (std::nothrow) wchar_t[length + 1]);
    if (!copy)
        return false;
    wmemcpy(copy.get(), text, length + 1);
    LastText = std::move(copy);
    return true;
}

void StopCountdown()
{
    IrelCom_Release = { false, 0 };
}

} // namespace

void IrelCom_SetLibraryOps(const IrelComLibraryOps* ops)
{
    Ops = ops ? ops : &Win32Ops;
}

std::string IrelCom_GetDllPath()
{
    // The buffer is doubled while the name fills it (a truncation), up to 32768 chars.
    // "C:\\app\\x.exe" becomes "C:\\app\\" plus the DLL name. With no backslash, npos + 1 wraps to
    // 0 and only the name remains.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size()) {
            std::string path(buffer.data(), length);
            return path.substr(0, path.find_last_of('\\') + 1) + IrelCom_DllName;
        }
        if (buffer.size() >= 32768)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

bool IrelCom_Load()
{
    if (Bound)
        return true;
    std::string path = IrelCom_GetDllPath();
    if (path.empty())
        return false;
    HMODULE module = Ops->Load(path.c_str());
    if (!module)
        return false;
    // When the record cannot be made the module is freed, so nothing stays loaded without a
    // binding.
    Bound.reset(new (std::nothrow) Binding { module, nullptr });
    if (!Bound) {
        Ops->Free(module);
        return false;
    }
    // A missing export leaves SetCallback null, and IrelCom_SetCallback then does nothing.
    IrelCom_BindSetCallback();
    return true;
}

void IrelCom_BindSetCallback()
{
    if (Bound)
        Bound->SetCallback = reinterpret_cast<ComSetCallbackProc>(
            reinterpret_cast<void*>(Ops->Find(Bound->Module, IrelCom_ExportName)));
}

void IrelCom_SetCallback(ComCallback callback)
{
    // Calls IrelCom_Load, so a library not yet loaded is loaded first.
    if (IrelCom_Load() && Bound->SetCallback)
        Bound->SetCallback(callback);
}

bool IrelCom_Start()
{
    // Already bound: the callback was registered earlier and is not registered again.
    if (Bound)
        return true;
    if (!IrelCom_Load())
        return false;
    IrelCom_SetCallback(IrelCom_OnServiceText);
    return true;
}

void IrelCom_Stop()
{
    IrelCom_SetCallback(nullptr);
    IrelCom_Unload();
}

void IrelCom_Unload()
{
    if (!Bound)
        return;
    Ops->Free(Bound->Module);
    Bound.reset();
}

bool IrelCom_IsLoaded()
{
    return Bound != nullptr;
}

void IRELCOM_CALL IrelCom_OnServiceText(int kind, const wchar_t* text)
{
    // Null, empty or uncopyable texts are dropped with the earlier state unchanged.
    if (!text || !*text || !CopyText(text))
        return;
    int result;
    if (kind == ComText_Group)
        result = IrelCom_ParseGroupDocument(LastText.get());
    else if (kind == ComText_Terminal)
        result = IrelCom_ParseTerminalDocument(LastText.get());
    else
        return;
    if (result == 1) {
        StopCountdown();
        IrelCom_SetLinked(true);
    } else if (result == 0) {
        // Each further 0 restarts the count, so repeated "no" texts delay the release; -1 changes
        // nothing.
        IrelCom_Release = { true, 0 };
    }
}

const wchar_t* IrelCom_LastText()
{
    return LastText.get();
}

void IrelCom_Tick()
{
    if (!IrelCom_Release.Running)
        return;
    // With IrelCom_ReleaseTicks at 30, ticks 1 to 29 return here and the 30th clears the link.
    if (++IrelCom_Release.Count < IrelCom_ReleaseTicks)
        return;
    StopCountdown();
    IrelCom_SetLinked(false);
}

void IrelCom_SetLinked(bool value)
{
    IrelCom_Linked = value;
    // The UI is told on every call, even when the value did not change.
    MainUi_OnServiceLinkChanged();
}

int IrelCom_FindChar(std::wstring_view window, wchar_t c)
{
    size_t at = window.find(c);
    return at == std::wstring_view::npos ? -1 : int(at);
}

bool IrelCom_FindTag(std::wstring_view window, std::wstring_view prefix, IrelComSpan& tag)
{
    int from = 0;
    for (;;) {
        int open = IrelCom_FindChar(window.substr(size_t(from)), L'<');
        if (open < 0)
            return false;
        open += from;
        int close = IrelCom_FindChar(window.substr(size_t(open) + 1), L'>');
        if (close < 0)
            return false;
        close += open + 1;
        // The prefix is matched against the text between "<" and ">" only.
        if (StartsWith(window.substr(size_t(open) + 1, size_t(close - open - 1)), prefix)) {
            tag = { open, close - open };
            return true;
        }
        // The search goes on from this tag's ">": for prefix L"d" in L"<x><d>", "<x>" fails and
        // the next "<" is found at 3.
        from = close;
    }
}

bool IrelCom_FindElementContent(
    std::wstring_view window, std::wstring_view closingPrefix, IrelComSpan& content)
{
    IrelComSpan open;
    // substr(1) drops the "/" to find the opening tag.
    if (closingPrefix.empty() || !IrelCom_FindTag(window, closingPrefix.substr(1), open))
        return false;
    int start = open.Start + open.Length + 1;
    IrelComSpan close;
    if (!IrelCom_FindTag(window.substr(size_t(start)), closingPrefix, close))
        return false;
    // close.Start is relative to start, so it is the content's length: L"<n>ab</n>" with L"/n"
    // gives {3, 2}, L"ab".
    content = { start, close.Start };
    return true;
}

int IrelCom_ParseGroupDocument(std::wstring_view text)
{
    std::wstring_view rest;
    std::wstring_view window;
    // -1 when there is no Group device or no ledlist within it.
    if (!FindTextAfterTag(text, L"device key=\"Group\"", rest) || !FindContent(rest, L"/ledlist", window))
        return -1;
    while (!window.empty()) {
        std::wstring_view name;
        if (!FindContent(window, L"/locationname", name))
            return 0;
        // Any location name beginning "Terminal" means the terminal is in the group.
        if (name.size() >= 8 && StartsWith(name, L"Terminal"))
            return 1;
        // Go on at the closing tag of this location.
        window = window.substr(size_t(name.data() - window.data()) + name.size());
    }
    return 0;
}

int IrelCom_ParseTerminalDocument(std::wstring_view text)
{
    std::wstring_view rest;
    std::wstring_view after;
    if (!FindTextAfterTag(text, L"device key=\"Terminal\"", rest)
        || !FindTextAfterTag(rest, L"ingroup", after) || after.empty())
        return -1;
    // The first character after the ingroup tag's ">" decides.
    if (after[0] == L'0')
        return 0;
    if (after[0] == L'1')
        return 1;
    return -1;
}
