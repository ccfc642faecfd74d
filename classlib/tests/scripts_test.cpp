// Captions in every script the programs write, drawn in the faces and
// character sets they ask for, read back from the screen: letters, not the
// missing-glyph box (the harness's prefixes map and link the faces).
#include "uitestutil.h"

#include "fonts.h"
#include "forms.h"
#include "labelcontrol.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Scripts : public testing::Test {
protected:
    void TearDown() override { FreeFormContents(SharedShownForm()); }
};

TEST_F(Scripts, CaptionsDrawLettersNotBoxes)
{
    const struct {
        const char* What;
        const wchar_t* Text;
        const wchar_t* Face;
        BYTE Charset;
        bool Bold;
    } cases[] = {
        { "Korean", L"\xD55C\xAD6D\xC5B4 \xBC1D\xAE30", L"Arial", HANGUL_CHARSET, false },
        { "bold Korean", L"\xD55C\xAD6D\xC5B4 \xBC1D\xAE30", L"Arial", HANGUL_CHARSET, true },
        // Hangul in the default character set, as on Windows, from a linked face.
        { "Korean, default set", L"\xD55C\xAD6D\xC5B4 \xBC1D\xAE30", L"Arial", DEFAULT_CHARSET, false },
        { "bold Korean, default set", L"\xD55C\xAD6D\xC5B4 \xBC1D\xAE30", L"Arial", DEFAULT_CHARSET, true },
        { "Traditional Chinese", L"\x7E41\x9AD4\x4E2D\x6587 \x4EAE\x5EA6", L"\x5FAE\x8EDF\x6B63\x9ED1\x9AD4",
            CHINESEBIG5_CHARSET, false },
        { "Simplified Chinese", L"\x7B80\x4F53\x4E2D\x6587 \x4EAE\x5EA6", L"NSimSun", GB2312_CHARSET, false },
        { "Japanese", L"\x65E5\x672C\x8A9E \x660E\x308B\x3055", L"MS UI Gothic", SHIFTJIS_CHARSET, false },
        { "Russian", L"\x042F\x0440\x043A\x043E\x0441\x0442\x044C", L"Arial", RUSSIAN_CHARSET, false },
    };
    TForm* form = SharedShownForm();
    for (const auto& c : cases) {
        auto* label = new TLabel(form);
        label->GetFont()->SetName(c.Face);
        label->GetFont()->SetCharset(c.Charset);
        label->GetFont()->SetHeight(-13);
        label->GetFont()->SetColor(clBlack);
        if (c.Bold)
            label->GetFont()->SetStyle(fsBold);
        label->SetParent(form);
        label->SetBounds(8, 8, 0, 0);
        label->SetCaption(c.Text);
        Pump(50);
        const std::vector<int> runs = GlyphInkOnScreen(label);
        EXPECT_GE(runs.size(), 3u) << c.What << ": the caption shows";
        EXPECT_FALSE(AllAlike(runs)) << c.What << ": every glyph holds the same ink, the missing-glyph box";
        delete label;
    }
}

} // namespace
