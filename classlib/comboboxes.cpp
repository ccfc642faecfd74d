/*
 * Implements TComboBox: FItems holds the rows, copied into the window with CB_ messages whenever a
 * handle exists and replayed in full by HandleCreated. The rows are owner-drawn from FItems. Their
 * heights are recomputed from the combo's and the rows' fonts whenever either changes. A user's
 * pick arrives as CBN_SELCHANGE, which updates FItemIndex before Change runs.
 */
#include "comboboxes.h"

#include <algorithm>

namespace {
// Height of the open list below the box (the window's height at creation).
constexpr int kDropDownHeight = 200;
constexpr int kTextIndent = 2;

// Selects the font only long enough to read its tmHeight, then puts the previous one back.
int TextHeight(HDC dc, TFont* font)
{
    HGDIOBJ old = SelectObject(dc, font->Handle());
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    return metrics.tmHeight;
}
} // namespace

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner)
{
    SetColor(clWindow);
    StoreBounds(0, 0, 145, 21);
}

void TComboBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.SystemClass = L"COMBOBOX";
    // The window height covers the box and its open list: with FHeight 21 the window is made 221
    // pixels tall.
    params.Style = (params.Style & ~WS_CLIPCHILDREN) | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
        | WS_VSCROLL | WS_TABSTOP;
    params.Height = FHeight + kDropDownHeight;
}

void TComboBox::HandleCreated()
{
    TWinControl::HandleCreated();
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->Handle()), FALSE);
    // Rows added before the handle existed are replayed in order, then the selection; an index of
    // -1 clears it.
    for (const Item& item : FItems)
        SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text.c_str()));
    SendMessageW(FHandle, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
    UpdateItemHeights();
}

// An owner-drawn combo keeps the heights it had at creation: they follow the
// tallest of its fonts here.
void TComboBox::UpdateItemHeights()
{
    if (!FHandle)
        return;
    HDC dc = GetDC(FHandle);
    int height = TextHeight(dc, GetFont());
    for (int index = 0; index < GetItemCount(); ++index)
        height = std::max(height, TextHeight(dc, GetItemFont(index)));
    ReleaseDC(FHandle, dc);
    // Index -1 sets the selection field, two pixels taller, and 0 sets the rows, which share one
    // height: fonts of 16 and 19 pixels give 21 and 19. The field's height changes the box, so the
    // bounds are read back.
    SendMessageW(FHandle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height + 2);
    SendMessageW(FHandle, CB_SETITEMHEIGHT, 0, height);
    UpdateBoundsFromWindow();
}

void TComboBox::ApplyBounds()
{
    // As in CreateParams, the window gets the open list's height on top of FHeight.
    if (FHandle)
        SetWindowPos(
            FHandle, nullptr, FLeft, FTop, FWidth, FHeight + kDropDownHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ClientSizeChanged();
}

void TComboBox::FontChanged()
{
    TWinControl::FontChanged();
    // The row fonts take the new height first, so UpdateItemHeights measures them at it.
    MatchItemFonts();
    if (FHandle) {
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->Handle()), TRUE);
        UpdateItemHeights();
    }
}

void TComboBox::ClearItems()
{
    FItems.clear();
    FItemIndex = -1;
    if (FHandle)
        SendMessageW(FHandle, CB_RESETCONTENT, 0, 0);
}

int TComboBox::AddItem(const std::wstring& text, TObject* object)
{
    FItems.push_back(Item { text, object, nullptr });
    // Without CBS_SORT each string is appended, so the window's index matches FItems.
    if (FHandle)
        SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return static_cast<int>(FItems.size()) - 1;
}

std::wstring TComboBox::GetItemText(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return std::wstring();
    return FItems[static_cast<size_t>(index)].Text;
}

TObject* TComboBox::GetItemObject(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return FItems[static_cast<size_t>(index)].Object;
}

void TComboBox::SetItemIndex(int index)
{
    // Any index out of range becomes -1, no selection: 5 with three rows gives -1. Change is not
    // called.
    if (index < -1 || index >= GetItemCount())
        index = -1;
    FItemIndex = index;
    if (FHandle)
        SendMessageW(FHandle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool TComboBox::SetItemFont(int index, const std::wstring& name, BYTE charset)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    Item& item = FItems[static_cast<size_t>(index)];
    if (!item.Font)
        item.Font.reset(new TFont());
    item.Font->SetName(name);
    item.Font->SetCharset(charset);
    // The new face takes the combo's height and style before the heights are measured again.
    MatchItemFonts();
    UpdateItemHeights();
    if (FHandle)
        InvalidateRect(FHandle, nullptr, TRUE);
    return true;
}

TFont* TComboBox::GetItemFont(int index)
{
    if (index < 0 || index >= GetItemCount() || !FItems[static_cast<size_t>(index)].Font)
        return GetFont();
    return FItems[static_cast<size_t>(index)].Font.get();
}

// Only the face is a row's own: its height and style follow the combo's
// font, set when either changes, so that drawing a row changes no font.
void TComboBox::MatchItemFonts()
{
    for (Item& item : FItems) {
        if (!item.Font)
            continue;
        item.Font->SetHeight(GetFont()->GetHeight());
        item.Font->SetStyle(GetFont()->GetStyle());
    }
}

void TComboBox::DrawItem(const DRAWITEMSTRUCT& draw)
{
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const bool disabled = (draw.itemState & ODS_DISABLED) != 0;
    FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An itemID of -1, as for an empty box, fails the range check, so only the background and
    // focus rectangle are drawn.
    const int index = static_cast<int>(draw.itemID);
    if (index >= 0 && index < GetItemCount()) {
        TFont* font = GetItemFont(index);
        HGDIOBJ old = SelectObject(draw.hDC, font->Handle());
        SetBkMode(draw.hDC, TRANSPARENT);
        // Grey when disabled, highlight text when selected, else the combo font's colour, even for
        // rows with a face of their own.
        SetTextColor(draw.hDC,
            disabled       ? GetSysColor(COLOR_GRAYTEXT)
                : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                           : ColorToRGB(GetFont()->GetColor()));
        RECT text = draw.rcItem;
        text.left += kTextIndent;
        const std::wstring& caption = FItems[static_cast<size_t>(index)].Text;
        // DT_NOPREFIX shows an ampersand as written.
        DrawTextW(draw.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(draw.hDC, old);
    }
    if ((draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT))
        DrawFocusRect(draw.hDC, &draw.rcItem);
}

void TComboBox::WndProc(TMessage& message)
{
    if (message.Msg == CN_BASE + WM_DRAWITEM) {
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam));
        message.Result = TRUE;
        return;
    }
    if (message.Msg == CN_COMMAND) {
        // Other notifications end here without reaching TWinControl::WndProc. With no selection
        // CB_GETCURSEL gives -1, which stays -1.
        if (HIWORD(message.WParam) == CBN_SELCHANGE) {
            int index = static_cast<int>(SendMessageW(FHandle, CB_GETCURSEL, 0, 0));
            FItemIndex = index < GetItemCount() ? index : -1;
            Change();
        }
        return;
    }
    TWinControl::WndProc(message);
}
