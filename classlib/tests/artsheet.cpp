// Shows every picture one program carries at its own size, with its id under
// it and a line of text in each language, then saves what the screen shows.
//   artsheet OUT.bmp PAGE       the smaller pictures, page 1, 2, ...
//   artsheet OUT.bmp =ID        one large picture alone
#include "application.h"
#include "forms.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "pngimage.h"
#include "resourcestream.h"

#include "art_index.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Sheet size in pixels: main gives the form exactly this size, and LayOut wraps rows and starts
// new pages against it.
constexpr int kSheetWidth = 1270;
constexpr int kSheetHeight = 1000;
constexpr int kLargeArea = 300000; // pictures this big get a sheet of their own
// True for every program but "RIMO"; it chooses a white sheet with black and grey text, otherwise
// a near-black sheet with light grey text.
const bool kSetup = std::strcmp(ART_PROGRAM, "RIMO") != 0;

// Entries of format "ico" are skipped here, so they never take a cell or move a later cell onto
// another page.
bool IsThisProgram(const ArtIndexEntry& e)
{
    return std::strcmp(e.Program, ART_PROGRAM) == 0 && std::strcmp(e.Format, "ico") != 0;
}

// The id is numeric text read with atoi. "bmp" entries load as bitmap resources of this
// executable; every other format is read as PNG data from a BINRES resource and copied into the
// picture, and a failure at either step gives false.
bool Load(TImage* image, const ArtIndexEntry& e)
{
    const int id = std::atoi(e.Id);
    if (std::strcmp(e.Format, "bmp") == 0)
        return image->GetPicture()->LoadFromResourceID(GetModuleHandleW(nullptr), id);
    TResourceStream stream(GetModuleHandleW(nullptr), id, L"BINRES");
    TPngImage png;
    return png.LoadFromStream(stream) && image->GetPicture()->Assign(png);
}

// The form owns and parents the label, so deleting the form frees it; the colour matches the
// sheet's background chosen in main.
TLabel* NewText(TForm* form, int left, int top, const std::wstring& text, const wchar_t* face, BYTE charset)
{
    auto* label = new TLabel(form);
    label->GetFont()->SetName(face);
    label->GetFont()->SetCharset(charset);
    label->GetFont()->SetHeight(-13);
    label->GetFont()->SetColor(kSetup ? clBlack : 0xCECECE);
    label->SetTransparent(true);
    label->SetParent(form);
    label->SetBounds(left, top, 0, 0);
    label->SetCaption(text);
    return label;
}

// One line per language, in the face and character set the programs use.
int AddLanguages(TForm* form, int top)
{
    struct Line {
        const wchar_t* text;
        const wchar_t* face;
        BYTE charset;
    } lines[] = {
        { L"English: LED Num : Select all", L"Arial", DEFAULT_CHARSET },
        { L"\x7E41\x9AD4\x4E2D\x6587: \x4EAE\x5EA6", L"\x5FAE\x8EDF\x6B63\x9ED1\x9AD4", CHINESEBIG5_CHARSET },
        { L"\x7B80\x4F53\x4E2D\x6587: \x4EAE\x5EA6", L"NSimSun", GB2312_CHARSET },
        { L"\x65E5\x672C\x8A9E: \x660E\x308B\x3055", L"MS UI Gothic", SHIFTJIS_CHARSET },
        { L"\xD55C\xAD6D\xC5B4: \xBC1D\xAE30", L"Arial", HANGUL_CHARSET },
        { L"Fran\x00E7"
          L"ais: Luminosit\x00E9",
            L"Arial", DEFAULT_CHARSET },
        { L"Deutsch: Helligkeit \x00E4\x00F6\x00FC\x00DF", L"Arial", DEFAULT_CHARSET },
        { L"Espa\x00F1ol: \x00A1"
          L"Brillo!",
            L"Arial", DEFAULT_CHARSET },
        { L"\x0420\x0443\x0441\x0441\x043A\x0438\x0439: \x042F\x0440\x043A\x043E\x0441\x0442\x044C", L"Arial",
            RUSSIAN_CHARSET },
    };
    // Labels run left to right, 24 px apart. Once the next start passes 200 px short of the right
    // edge, a new line starts 20 px lower: a label ending at 1080 makes left 1104 > 1070, so it
    // wraps.
    int left = 8;
    for (const Line& line : lines) {
        TLabel* label = NewText(form, left, top, line.text, line.face, line.charset);
        left += label->GetWidth() + 24;
        if (left > kSheetWidth - 200) {
            left = 8;
            top += 20;
        }
    }
    // Gives the top of the line after the last one written, so pictures start below the text.
    return top + 20;
}

// Lays out page `page` of the smaller pictures, or only picture `only`;
// false when the page is empty.
bool LayOut(TForm* form, int page, const char* only)
{
    // A single picture has no language lines and starts 8 px down; a page starts 6 px under the
    // lines.
    const int firstTop = only ? 8 : AddLanguages(form, 6) + 6;
    // at is the page the current cell falls on; cells of every earlier page are placed too, so
    // page N always looks the same.
    int x = 8, y = firstTop, rowHeight = 0, at = 1, shown = 0;
    for (const ArtIndexEntry& e : kArtIndex) {
        if (!IsThisProgram(e))
            continue;
        // Large means an area of at least kLargeArea, e.g. 600 x 500 = 300000. Page mode skips
        // these, while single mode takes only the entry with the matching id, large or not.
        const bool large = e.Width * e.Height >= kLargeArea;
        if (only ? std::strcmp(e.Id, only) != 0 : large)
            continue;
        // A cell is at least 40 wide so the id under a narrow picture has room.
        const int cellWidth = std::max(e.Width, 40);
        // A cell that would pass the 8 px right margin starts a new row, lower by the tallest cell
        // so far plus 6.
        if (x + cellWidth > kSheetWidth - 8) {
            x = 8;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        // A cell running past the bottom, counting 14 px for its caption, starts a new page at
        // firstTop; in single mode at grows but is never read.
        if (y + e.Height + 14 > kSheetHeight) {
            ++at;
            x = 8;
            y = firstTop;
            rowHeight = 0;
        }
        const int left = x;
        x += cellWidth + 10;
        rowHeight = std::max(rowHeight, e.Height + 14);
        // Cells of other pages still advance x, y and at; they are only not drawn.
        if (!only && at != page)
            continue;
        auto* image = new TImage(form);
        image->SetTransparent(true);
        image->SetAutoSize(true);
        image->SetParent(form);
        image->SetLeft(left);
        image->SetTop(y);
        // A picture that fails to load is reported on stderr, but its caption is still drawn and
        // counted.
        if (!Load(image, e))
            std::fprintf(stderr, "artsheet: %s does not load\n", e.Id);
        const std::string id = e.Id;
        TLabel* caption
            = NewText(form, left, y + e.Height + 1, std::wstring(id.begin(), id.end()), L"Arial", 1);
        caption->GetFont()->SetHeight(-10);
        caption->GetFont()->SetColor(kSetup ? 0x808080 : 0x707070);
        ++shown;
    }
    // False for page 0, for a page past the last, or for an id that matches nothing.
    return shown > 0;
}

// Copies the screen pixels under the window's rectangle, so anything lying over the window is
// saved too, and writes them as a 24-bit BMP file.
bool SaveScreen(HWND window, const char* path)
{
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    // A positive height makes a bottom-up DIB, the row order a BMP file stores, so the bits are
    // written unchanged.
    bi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // Makes sure the BitBlt has finished before its pixels are read straight from memory.
    GdiFlush();
    // BMP rows are padded to 4 bytes: w = 1270 gives 3810 bytes, so stride is 3812 and size 3812 *
    // h.
    const DWORD stride = ((w * 3 + 3) / 4) * 4, size = stride * h;
    // 0x4D42 is "BM" in little-endian order; a 24-bit file has no palette, so the pixels start
    // right after the two headers.
    BITMAPFILEHEADER file = { 0x4D42, DWORD(sizeof file + sizeof bi.bmiHeader + size), 0, 0,
        DWORD(sizeof file + sizeof bi.bmiHeader) };
    bool ok = false;
    if (FILE* f = std::fopen(path, "wb")) {
        ok = std::fwrite(&file, sizeof file, 1, f) == 1
            && std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1
            && std::fwrite(bits, size, 1, f) == 1;
        // The result of fclose counts, so a failed final flush fails the save.
        ok = std::fclose(f) == 0 && ok;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: artsheet OUT.bmp PAGE|=ID\n");
        return 2;
    }
    TForm* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetColor(kSetup ? clWhite : 0x0E0E0E);
    form->SetBounds(0, 0, kSheetWidth, kSheetHeight);
    // "=ID" picks one picture; anything else goes through atoi, so text that is not a number
    // becomes page 0, which has no cells and exits with 3.
    const bool single = argv[2][0] == '=';
    if (!LayOut(form, single ? 0 : std::atoi(argv[2]), single ? argv[2] + 1 : nullptr)) {
        delete form;
        return 3; // no such page or picture
    }
    // The form is brought to the front and given about 400 ms of messages to paint, because the
    // capture reads the screen, not the form.
    form->Show();
    SetForegroundWindow(form->GetHandle());
    for (int i = 0; i < 40; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
    const bool saved = SaveScreen(form->GetHandle(), argv[1]);
    delete form;
    // Exit codes: 2 for usage, 3 when there is nothing to show, 1 when saving fails, 0 when done.
    return saved ? 0 : 1;
}
