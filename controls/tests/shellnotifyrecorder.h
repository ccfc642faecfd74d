/*
 * Replaces this program's import-table entry for Shell_NotifyIconW with Record while a recorder
 * lives, and writes the shell32 address back when it is destroyed. Record copies each call into a
 * list kept for the whole process. It then either fails a pending NIM_ADD or passes the call on to
 * the real function. Calls and AddsToFail are function statics shared by all recorders, and
 * neither the constructor nor the destructor resets them. If the import is not found, Installed
 * reads false and nothing is redirected.
 */
#pragma once

// Records every Shell_NotifyIconW call of this test program, and can make the
// next adds fail, by redirecting the program's own import of the function.
// The calls still reach the shell.

#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <vector>

// Data is a copy taken at call time; Result is what the caller got back.
struct ShellNotifyCall {
    DWORD Message;
    NOTIFYICONDATAW Data;
    BOOL Result;
};

class ShellNotifyRecorder {
public:
    ShellNotifyRecorder()
        : Slot(FindImportSlot())
    {
        Redirect(reinterpret_cast<void*>(&Record));
    }
    ~ShellNotifyRecorder() { Redirect(Real()); }
    ShellNotifyRecorder(const ShellNotifyRecorder&) = delete;
    ShellNotifyRecorder& operator=(const ShellNotifyRecorder&) = delete;

    bool Installed() const { return Slot != nullptr; }
    static std::vector<ShellNotifyCall>& Calls()
    {
        static std::vector<ShellNotifyCall> calls;
        return calls;
    }
    // The next n adds fail without reaching the shell, as while it starts.
    static int& AddsToFail()
    {
        static int count = 0;
        return count;
    }
    // Counts the recorded calls with one message, for example NIM_ADD.
    static size_t Count(DWORD message)
    {
        size_t n = 0;
        for (const auto& call : Calls())
            n += call.Message == message;
        return n;
    }

private:
    using Function = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);

    // Resolved by name from the loaded shell32 on each call, never read from the slot, so it still
    // names the shell's function after the slot is redirected.
    static void* Real()
    {
        return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"shell32.dll"), "Shell_NotifyIconW"));
    }

    static BOOL WINAPI Record(DWORD message, PNOTIFYICONDATAW data)
    {
        ShellNotifyCall call = { message, {}, FALSE };
        std::memcpy(&call.Data, data, sizeof(call.Data));
        // A failed add keeps Result FALSE and uses up one of the pending failures. Every other
        // call is forwarded.
        if (message == NIM_ADD && AddsToFail() > 0)
            --AddsToFail();
        else
            call.Result = reinterpret_cast<Function>(Real())(message, data);
        Calls().push_back(call);
        return call.Result;
    }

    // Walks each import descriptor's bound thunk table up to its null entry and returns the first
    // entry holding the real address.
    static void** FindImportSlot()
    {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        void* real = Real();
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
            for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); t->u1.Function; ++t) {
                if (reinterpret_cast<void*>(t->u1.Function) == real)
                    return reinterpret_cast<void**>(&t->u1.Function);
            }
        }
        return nullptr;
    }

    void Redirect(void* target)
    {
        if (!Slot)
            return;
        DWORD old = 0;
        // The import table may be read-only: make the pointer writable, store the target, then
        // restore the previous protection.
        VirtualProtect(Slot, sizeof(void*), PAGE_READWRITE, &old);
        *Slot = target;
        VirtualProtect(Slot, sizeof(void*), old, &old);
    }

    void** Slot;
};
