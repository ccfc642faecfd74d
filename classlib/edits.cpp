/*
 * Wraps the system EDIT control. Before the window exists the text lives in the base class;
 * afterwards GetText and SetText use the window. Change notices arrive from SetText before
 * creation and from EN_CHANGE reflected as CN_COMMAND, and TextMayHaveChanged runs Change only
 * when the text differs from the last reported one. The window procedure answers reflected colour
 * requests with a cached brush, lets KeyPress rewrite or swallow typed characters, and applies the
 * input-method mode on focus. TMemo makes the window multi-line with scroll bars, and TMemoLines
 * edits the memo only through SetText, so Change fires.
 */
#include "edits.h"

#include <imm.h>

TCustomEdit::TCustomEdit(TComponent* owner)
    : TWinControl(owner)
{
    // SetColor also clears ParentColor. StoreBounds sets the default size directly, without anchor
    // rules or repainting.
    SetColor(clWindow);
    StoreBounds(0, 0, 121, 21);
}

TCustomEdit::~TCustomEdit()
{
    // The brush is created on demand by BackgroundBrush and owned by this object.
    if (FBrush)
        DeleteObject(FBrush);
}

void TCustomEdit::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.SystemClass = L"EDIT";
    // ReadOnly and BorderStyle are read from the fields, so values set before the window exists
    // still take effect.
    params.Style = (params.Style & ~WS_CLIPCHILDREN) | ES_AUTOHSCROLL | WS_TABSTOP;
    if (FReadOnly)
        params.Style |= ES_READONLY;
    if (FBorderStyle == bsSingle)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::HandleCreated()
{
    TWinControl::HandleCreated();
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->Handle()), FALSE);
    SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
    // Seeds the reported text so that an EN_CHANGE for the text the window already holds does not
    // run Change.
    FReportedText = GetText();
}

void TCustomEdit::TextMayHaveChanged()
{
    std::wstring text = GetText();
    // Without a window every call reports, since SetText has already dropped identical text.
    if (FHandle && text == FReportedText)
        return;
    FReportedText = text;
    Change();
}

std::wstring TCustomEdit::GetText() const
{
    if (!FHandle)
        return TWinControl::GetText();
    int length = GetWindowTextLengthW(FHandle);
    // One extra character holds the terminator; resizing to the copied count gives an empty string
    // when the copy fails.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(FHandle, &text[0], length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void TCustomEdit::SetText(const std::wstring& text)
{
    if (text == GetText())
        return;
    if (!FHandle) {
        TWinControl::SetText(text);
        TextMayHaveChanged();
        return;
    }
    // The control reports the change (EN_CHANGE), which runs Change.
    SetWindowTextW(FHandle, text.c_str());
}

void TCustomEdit::SetMaxLength(int length)
{
    // A negative length becomes 0, which EM_LIMITTEXT takes as the control's default limit.
    FMaxLength = length < 0 ? 0 : length;
    if (FHandle)
        SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

int TCustomEdit::GetSelStart() const
{
    if (!FHandle)
        return 0;
    DWORD start = 0;
    // EM_GETSEL writes the selection start into the DWORD whose address is passed as wParam.
    SendMessageW(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

void TCustomEdit::SetSelStart(int position)
{
    if (FHandle)
        SendMessageW(FHandle, EM_SETSEL, static_cast<WPARAM>(position), position);
}

void TCustomEdit::SelectAll()
{
    if (FHandle)
        SendMessageW(FHandle, EM_SETSEL, 0, -1);
}

void TCustomEdit::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    if (FHandle)
        SendMessageW(FHandle, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TCustomEdit::SetBorderStyle(TBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    ApplyBorder();
}

void TCustomEdit::ApplyBorder()
{
    if (!FHandle)
        return;
    LONG_PTR ex = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
    ex = FBorderStyle == bsSingle ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    SetWindowLongPtrW(FHandle, GWL_EXSTYLE, ex);
    // SWP_FRAMECHANGED makes the window recompute its frame, so the edge appears or vanishes
    // without a move or resize.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Half-width alphanumeric and closed modes keep the input method from
// composing, so typed digits arrive as plain characters.
void TCustomEdit::ApplyIme()
{
    // Applied only when focus arrives, and only if the window has an input context; imDisable and
    // imClose just close it.
    if (FImeMode == imDontCare || !FHandle)
        return;
    HIMC context = ImmGetContext(FHandle);
    if (!context)
        return;
    bool open = FImeMode == imOpen || FImeMode == imHira || FImeMode == imSKata || FImeMode == imKata;
    ImmSetOpenStatus(context, open ? TRUE : FALSE);
    if (FImeMode == imSAlpha || FImeMode == imAlpha) {
        DWORD conversion = 0, sentence = 0;
        ImmGetConversionStatus(context, &conversion, &sentence);
        conversion = (conversion & ~static_cast<DWORD>(IME_CMODE_NATIVE | IME_CMODE_KATAKANA))
            | IME_CMODE_ALPHANUMERIC;
        if (FImeMode == imAlpha)
            conversion |= IME_CMODE_FULLSHAPE;
        else
            conversion &= ~static_cast<DWORD>(IME_CMODE_FULLSHAPE);
        ImmSetConversionStatus(context, conversion, sentence);
    }
    ImmReleaseContext(FHandle, context);
}

void TCustomEdit::FontChanged()
{
    TWinControl::FontChanged();
    if (FHandle)
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->Handle()), TRUE);
}

HBRUSH TCustomEdit::BackgroundBrush()
{
    COLORREF color = ColorToRGB(GetColor());
    // The brush is reused while the colour is unchanged; otherwise the old one is deleted and
    // replaced.
    if (FBrush && FBrushColor == color)
        return FBrush;
    if (FBrush)
        DeleteObject(FBrush);
    FBrush = CreateSolidBrush(color);
    FBrushColor = color;
    return FBrush;
}

void TCustomEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_COMMAND:
        if (HIWORD(message.WParam) == EN_CHANGE)
            TextMayHaveChanged();
        return;
    case CN_CTLCOLOREDIT:
    // Read-only and disabled edits ask with the static message, so both get the same colours.
    case CN_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
        SetBkColor(dc, ColorToRGB(GetColor()));
        message.Result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return;
    }
    case WM_CHAR: {
        auto key = static_cast<wchar_t>(message.WParam);
        KeyPress(key);
        // The handler may free the control, so no member is touched once it is gone.
        if (!IsAlive(this))
            return;
        if (key == 0) {
            message.Result = 0;
            return;
        }
        message.WParam = key;
        break;
    }
    case WM_SETFOCUS:
        // The base handles focus first; the mode is then set on the context of the focused window.
        TWinControl::WndProc(message);
        ApplyIme();
        return;
    default:
        break;
    }
    TWinControl::WndProc(message);
}

void TMemoLines::Clear()
{
    FMemo->SetText(L"");
}

void TMemoLines::Add(const std::wstring& line)
{
    std::wstring text = FMemo->GetText();
    // Every Add rewrites the whole text, joining lines with CR LF.
    if (!text.empty())
        text += L"\r\n";
    FMemo->SetText(text + line);
}

int TMemoLines::Count() const
{
    // Without a window, line breaks are not counted: any non-empty text counts as one line.
    if (!FMemo->HandleAllocated())
        return FMemo->GetText().empty() ? 0 : 1;
    if (FMemo->GetText().empty())
        return 0;
    return static_cast<int>(SendMessageW(FMemo->GetHandle(), EM_GETLINECOUNT, 0, 0));
}

TMemo::TMemo(TComponent* owner)
    : TCustomEdit(owner)
    , FLines(this)
{
    StoreBounds(0, 0, 185, 89);
}

void TMemo::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    // Without ES_AUTOHSCROLL the multi-line control wraps words; ES_WANTRETURN makes Enter insert
    // a line break.
    params.Style = (params.Style & ~static_cast<DWORD>(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL
        | ES_WANTRETURN;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        params.Style |= WS_HSCROLL;
}

void TMemo::SetScrollBars(TScrollStyle bars)
{
    if (bars == FScrollBars)
        return;
    FScrollBars = bars;
    if (!FHandle)
        return;
    // On a live window the bars are toggled directly and the frame recomputed; CreateParams covers
    // windows created later.
    ShowScrollBar(FHandle, SB_VERT, (bars == ssVertical || bars == ssBoth) ? TRUE : FALSE);
    ShowScrollBar(FHandle, SB_HORZ, (bars == ssHorizontal || bars == ssBoth) ? TRUE : FALSE);
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
