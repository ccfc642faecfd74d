#include "tclintedit.h"

#include <algorithm>
#include <limits>

bool IntEdit_ParseDecimal(const std::wstring& text, int32_t& value)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (negative)
        i = 1;
    if (i == text.size())
        return false;
    // Gathered as a negative number, which reaches the lowest 32-bit value too.
    int64_t total = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return false;
        total = total * 10 - (c - L'0');
        if (total < std::numeric_limits<int32_t>::min())
            return false;
    }
    if (!negative) {
        total = -total;
        if (total > std::numeric_limits<int32_t>::max())
            return false;
    }
    value = static_cast<int32_t>(total);
    return true;
}

std::wstring IntEdit_DecimalText(int32_t value)
{
    return std::to_wstring(value);
}

TclIntEdit::TclIntEdit(TComponent* owner)
    : TCustomEdit(owner)
{
    SetImeMode(imSAlpha);
    SetText(L"0");
    OnKeyPress = MakeEvent<&TclIntEdit::KeyFilter>(this);
    OnChange = MakeEvent<&TclIntEdit::DoChange>(this);
}

void TclIntEdit::SetValue(int32_t value)
{
    if (InRange(value))
        SetValueText(value);
}

void TclIntEdit::SetMaxValue(int32_t value)
{
    if (value < MinValue)
        return;
    if (value < Value)
        SetValueText(value);
    MaxValue = value;
    UpdateMaxLength();
}

void TclIntEdit::SetMinValue(int32_t value)
{
    if (value > MaxValue)
        return;
    if (value > Value)
        SetValueText(value);
    MinValue = value;
    UpdateMaxLength();
}

void TclIntEdit::SetValueText(int32_t value)
{
    Value = value;
    SetText(IntEdit_DecimalText(value));
}

void TclIntEdit::UpdateMaxLength()
{
    const size_t longest
        = std::max(IntEdit_DecimalText(MaxValue).size(), IntEdit_DecimalText(MinValue).size());
    SetMaxLength(static_cast<int>(longest));
}

bool TclIntEdit::IsAllowedKey(wchar_t key) const
{
    if (key == L'-')
        return MinValue < 0 && GetSelStart() == 0;
    if (key < 0x20)
        return true;
    return key >= L'0' && key <= L'9';
}

void TclIntEdit::KeyFilter(TObject*, wchar_t& key)
{
    if (!IsAllowedKey(key))
        key = 0;
}

// Every rewrite of the text here runs this once more; that nested run finds
// the text equal to Value and reports the change. Setting the text the edit
// already holds raises no change, so the nesting ends there.
void TclIntEdit::DoChange(TObject*)
{
    const std::wstring text = GetText();
    if (text.empty()) {
        SetValueText(InRange(0) ? 0 : MinValue);
        // Selected, so the next digit typed replaces the number put back.
        SelectAll();
        OnValueChange(this);
        return;
    }
    int32_t parsed = 0;
    if (!IntEdit_ParseDecimal(text, parsed) || !InRange(parsed)) {
        // Not a number of the range: the old value comes back, reported by the nested run.
        SetText(IntEdit_DecimalText(Value));
        return;
    }
    if (parsed == Value)
        SetText(IntEdit_DecimalText(Value));
    else
        Value = parsed;
    OnValueChange(this);
}
