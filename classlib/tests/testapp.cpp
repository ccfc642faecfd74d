// A small program on the library, started by the tests as another process.
//   testapp run TITLE         main form "classlib main form"; exit code 7 after the loop
//   testapp terminate TITLE   Terminate before Run; exit code 3 when Run returned at once
#include "application.h"

#include <cwchar>
#include <shellapi.h>

namespace {

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* owner)
        : TForm(owner)
    {
        SetBorderStyle(bsNone);
        SetBounds(300, 300, 60, 40);
        SetColor(clBlack);
        SetCaption(L"classlib main form");
    }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 1;
    std::wstring mode = argv[1];
    Application->SetTitle(argv[2]);
    LocalFree(argv);
    Application->Initialize();
    if (mode == L"terminate") {
        Application->Terminate();
        TMainForm* form = nullptr;
        Application->CreateForm(form);
        DWORD start = GetTickCount();
        Application->Run();
        bool quick = GetTickCount() - start < 1000;
        return quick && !IsWindowVisible(form->GetHandle()) ? 3 : 2;
    }
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    return 7;
}
