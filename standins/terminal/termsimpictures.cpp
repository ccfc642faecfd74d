/*
 * Draws one moment's LED outline and screen into a single picture and stores three PNG files for
 * it. TermsimPictures_PairLayout puts the screen at the top left and the LED outline below it,
 * after an 8-pixel gap. Write uses that layout to paste both images onto a background-filled
 * buffer. It writes every PNG to its name plus ".new", then renames each one over its final name,
 * retrying while a reader holds the target. The Scratch objects delete any ".new" file still left
 * when Write returns, whichever way it ends.
 */
#include "termsimpictures.h"

#include "standinpng.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr int Gap = 8;
constexpr uint32_t Background = 0x101010;

// Copies a width × height block row by row into `to` at (x, y). The caller must make sure the
// block fits inside the target; no bounds are checked here.
void Paste(std::vector<uint32_t>& to, int toWidth, int x, int y, const std::vector<uint32_t>& from, int width,
    int height)
{
    for (int row = 0; row < height; ++row)
        std::copy_n(from.begin() + static_cast<ptrdiff_t>(row) * width, width,
            to.begin() + static_cast<ptrdiff_t>(y + row) * toWidth + x);
}

// Owns a final path for the length of Write. Its destructor removes the matching ".new" file, so a
// failed write or move leaves no scratch file behind. After a successful move the scratch name is
// gone, and DeleteFileA just fails without effect.
struct Scratch {
    std::string Path;
    ~Scratch()
    {
        if (!Path.empty())
            DeleteFileA((Path + ".new").c_str());
    }
};

// A Windows reader that has the file open keeps it from being replaced; it
// holds it only for a moment.
bool MoveIntoPlace(const std::string& path)
{
    const std::string scratch = path + ".new";
    // Fifty attempts with 20 ms between them give a reader about one second to let go. Any error
    // other than access denied or a sharing violation fails at once.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (MoveFileExA(scratch.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            return false;
        Sleep(20);
    }
    return false;
}

} // namespace

TermsimPairLayout TermsimPictures_PairLayout(
    const TerminalProtocolState& shown, int screenWidth, int screenHeight)
{
    int ledsWidth = 0, ledsHeight = 0;
    shown.OutlinePixels(ledsWidth, ledsHeight);
    TermsimPairLayout layout {};
    // The picture is as wide as the wider half. For example, a 320×200 screen and a 400×150
    // outline give 400 × (200 + 8 + 150) = 400×358, with the LEDs starting at y 208. ScreenX,
    // ScreenY and LedsX stay 0 from the value-initialisation.
    layout.Width = std::max(screenWidth, ledsWidth);
    layout.Height = screenHeight + Gap + ledsHeight;
    layout.LedsY = screenHeight + Gap;
    layout.LedsWidth = ledsWidth;
    layout.LedsHeight = ledsHeight;
    return layout;
}

bool TermsimPictures_Write(const std::string& folder, const TerminalProtocolState& shown, int screenWidth,
    int screenHeight, const std::vector<uint32_t>& screen)
{
    // Rejects a non-positive size or a buffer shorter than width × height. Pixels past that count
    // are ignored.
    if (screenWidth <= 0 || screenHeight <= 0
        || screen.size() < static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight))
        return false;
    int ledsWidth = 0, ledsHeight = 0;
    const std::vector<uint32_t> leds = shown.OutlinePixels(ledsWidth, ledsHeight);
    const TermsimPairLayout layout = TermsimPictures_PairLayout(shown, screenWidth, screenHeight);
    std::vector<uint32_t> pair(
        static_cast<size_t>(layout.Width) * static_cast<size_t>(layout.Height), Background);
    Paste(pair, layout.Width, layout.ScreenX, layout.ScreenY, screen, screenWidth, screenHeight);
    Paste(pair, layout.Width, layout.LedsX, layout.LedsY, leds, ledsWidth, ledsHeight);

    // All written before any is moved, the pair last: the three change within
    // moments of each other, and a change of pair.png means all three are new.
    Scratch scratch[3]
        = { { folder + "\\leds.png" }, { folder + "\\screen.png" }, { folder + "\\pair.png" } };
    // The writes stop at the first failure. No final name has changed by then, and the Scratch
    // destructors remove whatever ".new" files were written.
    if (!StandinPng_Write(scratch[0].Path + ".new", ledsWidth, ledsHeight, leds)
        || !StandinPng_Write(scratch[1].Path + ".new", screenWidth, screenHeight, screen)
        || !StandinPng_Write(scratch[2].Path + ".new", layout.Width, layout.Height, pair))
        return false;
    // Moves go in array order: leds, screen, then pair. If one move fails, the earlier files are
    // already replaced, and the later ".new" files are deleted on return.
    for (const Scratch& file : scratch)
        if (!MoveIntoPlace(file.Path))
            return false;
    return true;
}
