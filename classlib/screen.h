#pragma once

class TForm;

class TScreen {
public:
    int GetWidth() const;
    int GetHeight() const;
    // The form that was activated last; null once it is gone.
    TForm* GetActiveForm() const { return FActiveForm; }
    void SetActiveForm(TForm* form) { FActiveForm = form; }

private:
    TForm* FActiveForm = nullptr;
};

TScreen* ScreenInstance();

struct TScreenRef {
    TScreen* operator->() const { return ScreenInstance(); }
    operator TScreen*() const { return ScreenInstance(); }
};
inline constexpr TScreenRef Screen {};
