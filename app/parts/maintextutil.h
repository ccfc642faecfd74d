#pragma once

#include <cstdint>
#include <string>

class TclCustomButton;

// The main window's caption texts: the current language's character set and
// font name first (the form's font follows them), then the message's text.

// The message's text in the current language; empty when there is none.
std::wstring MainText_Get(int32_t id);
// Null buttons are skipped.
void MainText_ApplyFont(TclCustomButton* button);
void MainText_ApplyCaption(TclCustomButton* button, int32_t id);
