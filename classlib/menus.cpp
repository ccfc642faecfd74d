/*
 * Keeps a tree of menu items linked both ways (each item's parent pointer and its parent's list)
 * and turns the top level of a pop-up menu into a native menu. DisplayCaptions gathers every
 * explicit '&' hot key first, then gives each remaining item the first free letter or digit. Popup
 * builds the native menu from those captions, tracks it modally and then runs the chosen item's
 * Click.
 */
#include "menus.h"

#include "application.h"
#include "screen.h"

#include <algorithm>
#include <cwctype>

TMenuItem::~TMenuItem()
{
    Destroying();
    DestroyComponents();
    // Clearing each child's parent pointer stops a child destroyed later from calling Remove on
    // this item.
    for (TMenuItem* item : std::vector<TMenuItem*>(FItems))
        item->FParentItem = nullptr;
    if (FParentItem)
        FParentItem->Remove(this);
}

void TMenuItem::Add(TMenuItem* item)
{
    // Adding an item to its current parent again does nothing, so the list holds no duplicates; an
    // item that has another parent is moved, not shared.
    if (!item || item->FParentItem == this)
        return;
    if (item->FParentItem)
        item->FParentItem->Remove(item);
    FItems.push_back(item);
    item->FParentItem = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParentItem = nullptr;
}

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner)
    , FItems(nullptr)
{
}

namespace {

bool HasHotkey(const std::wstring& caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == L'&') {
            if (caption[i + 1] != L'&')
                return true;
            ++i;
        }
    }
    return false;
}

wchar_t HotkeyOf(const std::wstring& caption)
{
    // "&&" is a literal ampersand and is skipped as a pair, so "Save && &Quit" gives 'Q'; a lone
    // '&' at the very end marks nothing.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == L'&' && caption[i + 1] != L'&')
            return static_cast<wchar_t>(towupper(caption[i + 1]));
        if (caption[i] == L'&')
            ++i;
    }
    return 0;
}

// Marks the first letter or digit that no earlier entry uses.
std::wstring WithHotkey(const std::wstring& caption, std::wstring& used)
{
    for (size_t i = 0; i < caption.size(); ++i) {
        wchar_t c = static_cast<wchar_t>(towupper(caption[i]));
        // The test uses the upper-cased letter, so with used = "O" the caption "Open" becomes
        // "O&pen" and 'P' is added to used.
        if (!iswalnum(caption[i]) || used.find(c) != std::wstring::npos)
            continue;
        used.push_back(c);
        return caption.substr(0, i) + L"&" + caption.substr(i);
    }
    return caption;
}

} // namespace

std::vector<std::wstring> TPopupMenu::DisplayCaptions() const
{
    std::vector<std::wstring> captions;
    std::wstring used;
    const TMenuItem& root = FItems;
    // All explicit keys are collected before any automatic one is given out, so a later item's own
    // key is never taken by an earlier item.
    for (int i = 0; i < root.Count(); ++i) {
        wchar_t key = HotkeyOf(root.GetItem(i)->GetCaption());
        if (key)
            used.push_back(key);
    }
    for (int i = 0; i < root.Count(); ++i) {
        const std::wstring& caption = root.GetItem(i)->GetCaption();
        if (FAutoHotkeys == maAutomatic && !root.GetItem(i)->IsSeparator() && !HasHotkey(caption))
            captions.push_back(WithHotkey(caption, used));
        else
            captions.push_back(caption);
    }
    return captions;
}

void TPopupMenu::Popup(int x, int y)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    std::vector<std::wstring> captions = DisplayCaptions();
    for (int i = 0; i < FItems.Count(); ++i) {
        TMenuItem* item = FItems.GetItem(i);
        if (item->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (item->GetEnabled() ? 0 : MF_GRAYED);
        // Ids start at 1 because TrackPopupMenuEx with TPM_RETURNCMD returns 0 when nothing is
        // chosen.
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(i + 1), captions[static_cast<size_t>(i)].c_str());
    }
    HWND owner = ApplicationInstance()->GetHandle();
    TForm* active = ScreenInstance()->GetActiveForm();
    if (active && active->HandleAllocated())
        owner = active->GetHandle();
    UINT flags = TPM_RETURNCMD | TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_NONOTIFY;
    int chosen = static_cast<int>(TrackPopupMenuEx(menu, flags, x, y, owner, nullptr));
    DestroyMenu(menu);
    // Lets the menu's owner process the end of the menu loop.
    PostMessageW(owner, WM_NULL, 0, 0);
    // A cancelled menu and any id outside 1..Count are ignored.
    if (chosen <= 0 || chosen > FItems.Count())
        return;
    FItems.GetItem(chosen - 1)->Click();
}
