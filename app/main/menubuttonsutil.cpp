/*
 * Builds the main window's two page tabs and the line shape under the chosen one, held in a
 * file-level button group and shape pointer. MenuButtons_Create sets up the group, creates each
 * tab with the page list's click handler, then creates the underline, and fails if any step fails.
 * MenuButtons_UpdateTexts captions the tabs and lays out the row. MenuButtons_Select switches the
 * page list's active page, marks the tab in the group and moves the underline under it.
 */
#include "menubuttonsutil.h"

#include "bccomponentutil.h"
#include "buttonsutil.h"
#include "clmainpagelist.h"
#include "clpagedisplay.h"
#include "clpagezeplogo.h"
#include "frmmain.h"
#include "maintextutil.h"
#include "shapecontrol.h"
#include "tclmenubutton.h"

#include <new>

namespace {

// Sizes the button group and the TabTexts table; TabTexts holds one caption text id per tab, in
// tab-index order.
constexpr int32_t TabCount = 2;
constexpr int32_t DisplayTab = 0;
constexpr int32_t LogoTab = 1;
constexpr int TabLeft = 24;
constexpr int TabTop = 62;
constexpr int TabWidth = 160;
constexpr int TabHeight = 32;
constexpr TColor TabNormalColor = 0x808080;
constexpr TColor TabChosenColor = 0xCECECE;
constexpr TColor TabHoverColor = 0xA0A0A0;
constexpr int TabFontHeight = -14;
constexpr int32_t TabTexts[TabCount] = { 20030, 20051 };

constexpr TColor UnderlineColor = 0x808080;
constexpr int UnderlineTop = 93;
constexpr int UnderlineHeight = 4;

ButtonGroup Tabs;
TShape* Underline = nullptr;

void PlaceUnderline()
{
    // Does nothing until a tab is selected and the underline exists.
    TclCustomControl* tab = Buttons_GetSelected(Tabs);
    if (!tab || !Underline)
        return;
    Underline->SetBounds(tab->GetLeft(), UnderlineTop, tab->GetWidth(), UnderlineHeight);
}

clCustomPage* PageOfTab(int32_t index)
{
    // Every index other than DisplayTab maps to the logo page, so callers check the index first,
    // as MenuButtons_Select does.
    if (index == DisplayTab)
        return PageDisplay;
    return PageZepLogo;
}

} // namespace

bool MenuButtons_Create()
{
    TWinControl* form = MainPageList->Form;
    if (!Buttons_InitGroup(Tabs, TabCount))
        return false;
    if (!MenuButtons_CreateButtons(form))
        return false;
    Underline = MenuButtons_NewUnderline(form);
    return Underline != nullptr;
}

TclMenuButton* MenuButtons_NewButton(TWinControl* owner)
{
    auto* tab = new (std::nothrow) TclMenuButton(owner);
    if (!tab)
        return nullptr;
    tab->NormalColor = TabNormalColor;
    tab->DisabledColor = TabChosenColor;
    tab->HoverColor = TabHoverColor;
    // A tab whose parts cannot be created is deleted and null is returned, which makes
    // MenuButtons_Create fail.
    if (!tab->CreateParts()) {
        delete tab;
        return nullptr;
    }
    tab->SetParent(owner);
    tab->SetWidth(TabWidth);
    tab->SetHeight(TabHeight);
    tab->SetTop(TabTop);
    tab->SetFontHeight(TabFontHeight);
    tab->SetFontStyle(fsBold);
    tab->SetOnClick(MakeEvent<&clMainPageList::OnPageMenuClick>(MainPageList));
    // The caption is at least one tab wide.
    tab->SetCaptionMinWidth(TabWidth);
    tab->SetEnabled(true);
    tab->BringPartsToFront();
    return tab;
}

bool MenuButtons_CreateButtons(TWinControl* owner)
{
    for (int32_t i = 0; i < Tabs.Count; ++i) {
        TclMenuButton* tab = MenuButtons_NewButton(owner);
        if (!tab)
            return false;
        Tabs.Controls[size_t(i)] = tab;
    }
    // Only the first tab gets a left edge here.
    Tabs.Controls[0]->SetLeft(TabLeft);
    return true;
}

TShape* MenuButtons_NewUnderline(TWinControl* owner)
{
    // Until a tab is selected, the underline sits where the first tab is and has its width.
    TShape* shape = BcComponent_CreateLineShape(owner, UnderlineTop, TabLeft, TabWidth, UnderlineColor);
    if (shape)
        shape->SetHeight(UnderlineHeight);
    return shape;
}

void MenuButtons_UpdateTexts()
{
    for (int32_t i = 0; i < Tabs.Count; ++i)
        MainText_ApplyCaption(MenuButtons_Tab(i), TabTexts[i]);
    Buttons_LayoutRow(Tabs);
    // A new language changes the tabs' widths: the underline keeps to its tab.
    PlaceUnderline();
}

void MenuButtons_Select(int32_t index)
{
    // Guards PageOfTab, which would map any other index to the logo page.
    if (index != DisplayTab && index != LogoTab)
        return;
    MainPageList->SetActivePage(PageOfTab(index));
    Buttons_Select(Tabs, index);
    PlaceUnderline();
}

void MenuButtons_OnClick(TObject* sender)
{
    const int32_t index = Buttons_IndexOf(sender, Tabs);
    // A sender that is not one of the tabs gives -1 and is ignored.
    if (index == -1)
        return;
    MenuButtons_Select(index);
}

TclMenuButton* MenuButtons_Tab(int32_t index)
{
    return static_cast<TclMenuButton*>(Buttons_Get(Tabs, index));
}

int32_t MenuButtons_Selected()
{
    return Tabs.Selected;
}

TShape* MenuButtons_Underline()
{
    return Underline;
}
