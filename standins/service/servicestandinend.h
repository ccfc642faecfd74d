#pragma once

#include <windows.h>

#include <string>

// The stand-in's event window: a message-only window of this class, one per
// stand-in process. WM_CLOSE to it ends the server the standard way.
constexpr wchar_t ServiceStandin_WindowClass[] = L"IrelServiceStandinEvents";

// Ends a running stand-in as a local server is ended: asked through its event
// window, it revokes its class object, cuts off the clients left and ends.
// Only one that does not end within waitMs is killed, which under Wine leaves
// its class object registered for good: then false.
bool ServiceStandin_End(DWORD processId, DWORD waitMs = 10000);

// What a failed activation of the stand-in means, for a test's message.
std::string ServiceStandin_ActivationFailure(HRESULT hr);
