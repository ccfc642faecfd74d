/*
 * Reads message texts and puts the current language's character set, font and caption on buttons.
 */
#include "maintextutil.h"

#include "msglangcreateutil.h"
#include "tclcustombutton.h"
#include "winmsglistutil.h"

std::wstring MainText_Get(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    // A missing text becomes an empty string rather than a null.
    return text ? text : L"";
}

void MainText_ApplyFont(TclCustomButton* button)
{
    if (!button)
        return;
    button->SetFontCharset(MsgLangCreate_GetCharset());
    const wchar_t* font = MsgLangCreate_GetCurrentFontName();
    // A null or empty font name leaves the button's font name as it was.
    if (font && *font)
        button->SetFontName(font);
}

void MainText_ApplyCaption(TclCustomButton* button, int32_t id)
{
    if (!button)
        return;
    MainText_ApplyFont(button);
    button->SetCaption(MainText_Get(id));
}
