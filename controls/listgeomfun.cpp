/*
 * Plain integer arithmetic for the list box and combo box: the thumb's size and position, the item
 * panel's scroll offset, and the drop-down's height and top. Callers pass pixel heights and tops
 * and assign the results to controls. Panel offsets move the panel upward, so they run from 0 down
 * to listHeight - panelHeight.
 */
#include "listgeomfun.h"

#include <algorithm>

// The ratios are rounded to single precision, the products kept wide and
// truncated toward zero.

bool ListGeom_ThumbShown(int listHeight, int panelHeight)
{
    return listHeight < panelHeight;
}

int ListGeom_ThumbHeight(int listHeight, int panelHeight)
{
    if (!ListGeom_ThumbShown(listHeight, panelHeight) || panelHeight <= 0)
        return 0;
    float ratio = static_cast<float>(listHeight) / static_cast<float>(panelHeight);
    // A list of 100 and a panel of 160 give ratio 0.625 and a thumb 62 high.
    return static_cast<int>(listHeight * static_cast<double>(ratio));
}

int ListGeom_ThumbMiddleHeight(int thumbHeight, int topCapHeight, int bottomCapHeight)
{
    return std::max(0, thumbHeight - topCapHeight - bottomCapHeight);
}

ListScroll ListGeom_ScrollThumbTo(int y, int listHeight, int thumbHeight, int panelHeight)
{
    // track is how far the thumb can travel, and lowest is the panel's deepest offset. Both ends
    // are clamped exactly.
    int track = listHeight - thumbHeight;
    int lowest = listHeight - panelHeight;
    if (y <= 0)
        return { 0, 0 };
    if (y >= track)
        return { track, lowest };
    // 0 < y < track here, so the track is not empty.
    float ratio = static_cast<float>(y) / static_cast<float>(track);
    // With list 100, thumb 62 and panel 160, y 19 is half the track of 38, which gives panel
    // offset -30.
    return { y, static_cast<int>(lowest * static_cast<double>(ratio)) };
}

int ListGeom_ThumbTopForPanel(int panelTop, int listHeight, int thumbHeight, int panelHeight)
{
    int lowest = listHeight - panelHeight;
    if (lowest >= 0)
        return 0;
    float ratio = static_cast<float>(panelTop) / static_cast<float>(lowest);
    // The inverse: offset -30 out of lowest -60 is ratio 0.5, which puts the thumb at 19 on the
    // 38-pixel track.
    return static_cast<int>((listHeight - thumbHeight) * static_cast<double>(ratio));
}

int ListGeom_DragTarget(int mouseY, int thumbTop, int dragStartY)
{
    return mouseY + thumbTop - dragStartY;
}

bool ListGeom_PanelTopForRow(int rowTop, int rowHeight, int listHeight, int panelTop, int& newPanelTop)
{
    // scrolled is how far the panel has moved up. A row above the view is brought to the top edge
    // and one below it to the bottom edge: a row at 80, 16 high, in a 50-pixel list at offset 0
    // gives -46.
    int scrolled = -panelTop;
    if (rowTop < scrolled) {
        newPanelTop = -rowTop;
        return true;
    }
    if (rowTop + rowHeight > scrolled + listHeight) {
        newPanelTop = listHeight - (rowTop + rowHeight);
        return true;
    }
    return false;
}

int ListGeom_DropHeight(int rowCount, int maxRows, int rowHeight)
{
    // Three rows of 16 with maxRows 8 give 48.
    return std::max(0, std::min(rowCount, maxRows) * rowHeight);
}

int ListGeom_DropTop(int boxTop, int boxHeight, int listHeight, bool dropUp)
{
    // Dropping up puts the list's bottom at the box's top; otherwise the list starts at the box's
    // bottom.
    return dropUp ? boxTop - listHeight : boxTop + boxHeight;
}
