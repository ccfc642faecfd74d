#pragma once

// Layout arithmetic of the kit's list box and combo box: the thumb, the item
// panel's scroll offset and the drop-down's place. No window is touched here.

// Where thumb and item panel stand for one scroll position.
struct ListScroll {
    int ThumbTop;
    int PanelTop;
};

// The thumb shows only while the rows overflow the list.
bool ListGeom_ThumbShown(int listHeight, int panelHeight);
// trunc(H x (H / P)), the ratio in single precision; 0 while the rows fit.
int ListGeom_ThumbHeight(int listHeight, int panelHeight);
// What is left for the stretched middle between the two caps, never negative.
int ListGeom_ThumbMiddleHeight(int thumbHeight, int topCapHeight, int bottomCapHeight);
// The thumb moved to y on its track, and the panel offset that follows it.
ListScroll ListGeom_ScrollThumbTo(int y, int listHeight, int thumbHeight, int panelHeight);
// The thumb's top for a panel offset (the offset stays as given); 0 while the
// rows fit, so a list without overflow divides by nothing.
int ListGeom_ThumbTopForPanel(int panelTop, int listHeight, int thumbHeight, int panelHeight);
// The thumb's target while a drag runs: the mouse's offset from where it took hold.
int ListGeom_DragTarget(int mouseY, int thumbTop, int dragStartY);
// The panel offset that brings a row fully into view; false when it shows already.
bool ListGeom_PanelTopForRow(int rowTop, int rowHeight, int listHeight, int panelTop, int& newPanelTop);
// Height of the open drop-down list: at most maxRows rows, never negative.
int ListGeom_DropHeight(int rowCount, int maxRows, int rowHeight);
// Top of the open drop-down list, above or below the box.
int ListGeom_DropTop(int boxTop, int boxHeight, int listHeight, bool dropUp);
