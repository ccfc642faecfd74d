#include "comboboxes.h"

namespace {
// Height of the open list below the box (the window's height at creation).
constexpr int kDropDownHeight = 200;
}

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
    SetColor(clWindow);
    StoreBounds(0, 0, 145, 21);
}

void TComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.SystemClass = L"COMBOBOX";
    params.Style = (params.Style & ~WS_CLIPCHILDREN) | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    params.Height = FHeight + kDropDownHeight;
}

void TComboBox::HandleCreated() {
    TWinControl::HandleCreated();
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->Handle()), FALSE);
    for (const Item& item : FItems)
        SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text.c_str()));
    SendMessageW(FHandle, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
    UpdateBoundsFromWindow();
}

void TComboBox::ApplyBounds() {
    if (FHandle)
        SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight + kDropDownHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ClientSizeChanged();
}

void TComboBox::FontChanged() {
    TWinControl::FontChanged();
    if (FHandle) {
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->Handle()), TRUE);
        UpdateBoundsFromWindow();
    }
}

void TComboBox::ClearItems() {
    FItems.clear();
    FItemIndex = -1;
    if (FHandle)
        SendMessageW(FHandle, CB_RESETCONTENT, 0, 0);
}

int TComboBox::AddItem(const std::wstring& text, TObject* object) {
    FItems.push_back(Item{text, object});
    if (FHandle)
        SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return static_cast<int>(FItems.size()) - 1;
}

std::wstring TComboBox::GetItemText(int index) const {
    if (index < 0 || index >= GetItemCount())
        return std::wstring();
    return FItems[static_cast<size_t>(index)].Text;
}

TObject* TComboBox::GetItemObject(int index) const {
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return FItems[static_cast<size_t>(index)].Object;
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= GetItemCount())
        index = -1;
    FItemIndex = index;
    if (FHandle)
        SendMessageW(FHandle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TComboBox::WndProc(TMessage& message) {
    if (message.Msg == CN_COMMAND) {
        if (HIWORD(message.WParam) == CBN_SELCHANGE) {
            int index = static_cast<int>(SendMessageW(FHandle, CB_GETCURSEL, 0, 0));
            FItemIndex = index < GetItemCount() ? index : -1;
            Change();
        }
        return;
    }
    TWinControl::WndProc(message);
}
