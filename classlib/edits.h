#pragma once

#include "wincontrol.h"

enum TImeMode : uint8_t {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata
};
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// An edit on the system EDIT control. Setting the text it already holds does
// nothing: Wine's WM_SETTEXT reports a change even for the same text (measured),
// and a handler that sets the text again would recurse.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    int GetSelStart() const;
    void SetSelStart(int position);
    void SelectAll();
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode mode) { FImeMode = mode; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);

    // After every change of the text, by the user or by the program.
    TNotifyEvent OnChange;
    // Before a typed character is inserted; a key set to 0 is swallowed.
    TKeyPressEvent OnKeyPress;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void WndProc(TMessage& message) override;
    void FontChanged() override;
    virtual void Change() { OnChange(this); }
    void TextMayHaveChanged();
    virtual void KeyPress(wchar_t& key) { OnKeyPress(this, key); }
    void ApplyBorder();
    void ApplyIme();

private:
    HBRUSH BackgroundBrush();

    int FMaxLength = 0;
    TImeMode FImeMode = imDontCare;
    bool FReadOnly = false;
    TBorderStyle FBorderStyle = bsSingle;
    // The text of the last change reported: Wine's EDIT also reports a
    // character refused at the length limit (measured), which changed nothing.
    std::wstring FReportedText;
    HBRUSH FBrush = nullptr;
    COLORREF FBrushColor = 0;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner)
        : TCustomEdit(owner)
    {
    }
};

class TMemo;

// The memo's text seen as lines.
class TMemoLines {
public:
    explicit TMemoLines(TMemo* memo)
        : FMemo(memo)
    {
    }
    void Clear();
    void Add(const std::wstring& line);
    int Count() const;

private:
    TMemo* FMemo;
};

// A multi-line edit; its scroll bars switch on the live window.
class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* owner);

    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle bars);
    TMemoLines* GetLines() { return &FLines; }

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TScrollStyle FScrollBars = ssNone;
    TMemoLines FLines;
};
