#pragma once

#include <cstdint>

class TObject;
class TShape;
class TWinControl;
class TclMenuButton;

// The two page tabs of the main window (Display, logo) with the underline
// under the chosen one. Main thread only.
bool MenuButtons_Create();
TclMenuButton* MenuButtons_NewButton(TWinControl* owner);
bool MenuButtons_CreateButtons(TWinControl* owner);
TShape* MenuButtons_NewUnderline(TWinControl* owner);
void MenuButtons_UpdateTexts();
// 0 Display, 1 logo; any other index does nothing.
void MenuButtons_Select(int32_t index);
void MenuButtons_OnClick(TObject* sender);

// The tab of an index, or null; the chosen index; the underline.
TclMenuButton* MenuButtons_Tab(int32_t index);
int32_t MenuButtons_Selected();
TShape* MenuButtons_Underline();
