#pragma once

#include "mainwindowcalls.h"

class TForm;

// The main window's one client size.
constexpr int FormMain_ClientWidth = 920;
constexpr int FormMain_ClientHeight = 743;

// The main window's frame: look and size, background, drag bar; the pages.
bool FormMain_Setup();
bool FormMain_CreateBackground(TForm* form);
void FormMain_ExtendGlass(TForm* form);
void FormMain_CreateDragBar(TForm* form, int width, int height);
// Title buttons, page tabs, terminal tabs, RESET and SAVE, in this order;
// false at the first that cannot be made.
bool FormMain_CreateCommonParts(TForm* form);
bool FormMain_CreateCommonPartsOnForm();
// Their texts, in the same order.
void FormMain_UpdateCommonTexts();
void FormMain_UpdateTexts();
bool FormMain_CreatePages();
// The page list calls these on its first lock and its last unlock.
void FormMain_OnLock();
void FormMain_OnUnlock();
