#pragma once

#include <windows.h>

// The program's notification-area icon and its pop-up menu (Show, Quit).
constexpr UINT TrayPopMenu_IconMessage = WM_USER + 1;

void TrayPopMenu_ClearGlobals();
bool TrayPopMenu_CreateMenu();
void TrayPopMenu_UpdateTexts();
void TrayPopMenu_Popup();
UINT TrayPopMenu_CallbackMessage();
bool TrayPopMenu_CreateTrayIcon();
void TrayPopMenu_RestoreApplication();
