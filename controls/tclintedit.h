#pragma once

#include "edits.h"

#include <cstdint>
#include <string>

// Parses a whole decimal number (an optional minus sign, then digits) that
// fits 32 bits; false for anything else, overflow included.
bool IntEdit_ParseDecimal(const std::wstring& text, int32_t& value);
// The decimal text of a value.
std::wstring IntEdit_DecimalText(int32_t value);

// A one-line edit that only ever holds a whole number within a range and
// reports every change of its text.
class TclIntEdit : public TCustomEdit {
public:
    explicit TclIntEdit(TComponent* owner);

    virtual void SetValue(int32_t value);
    virtual void SetMaxValue(int32_t value);
    virtual void SetMinValue(int32_t value);
    void SetOnValueChange(const TNotifyEvent& event) { OnValueChange = event; }
    bool InRange(int32_t value) const { return MinValue <= value && value <= MaxValue; }
    // Whether a typed character may go in: digits, control characters, and a
    // minus sign at the start when the range allows negative values.
    bool IsAllowedKey(wchar_t key) const;

    int32_t MaxValue = 65535;
    int32_t MinValue = 0;
    int32_t Value = 0;
    // After each change of the text, with the edit as sender.
    TNotifyEvent OnValueChange;

protected:
    void SetValueText(int32_t value);
    void UpdateMaxLength();
    void DoChange(TObject* sender);

private:
    void KeyFilter(TObject* sender, wchar_t& key);
};
