#include "listgeomfun.h"

#include <gtest/gtest.h>

TEST(ListGeom, ThumbHeightFollowsTheShareOfTheRowsInView)
{
    struct Case {
        int list, panel, thumb;
    } cases[] = {
        { 150, 240, 93 }, // 8 rows of 30: trunc(150 x 0.625)
        { 90, 240, 33 }, // 3 of 8 rows: trunc(90 x 0.375)
        { 150, 151, 149 }, // one pixel over
        { 150, 150, 0 }, // fits exactly: no thumb
        { 150, 0, 0 }, // no rows
        { 0, 0, 0 }, // empty list of height 0
        { 0, 240, 0 }, // a closed list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListGeom_ThumbHeight(c.list, c.panel), c.thumb) << c.list << " over " << c.panel;
        EXPECT_EQ(ListGeom_ThumbShown(c.list, c.panel), c.list < c.panel) << c.list << " over " << c.panel;
    }
}

TEST(ListGeom, ThumbMiddleNeverGoesNegative)
{
    struct Case {
        int thumb, top, bottom, middle;
    } cases[] = { { 93, 3, 3, 87 }, { 6, 3, 3, 0 }, { 4, 3, 3, 0 }, { 0, 3, 3, 0 }, { 10, 0, 0, 10 } };
    for (const Case& c : cases)
        EXPECT_EQ(ListGeom_ThumbMiddleHeight(c.thumb, c.top, c.bottom), c.middle) << "thumb " << c.thumb;
}

TEST(ListGeom, ThumbMovedOnItsTrackScrollsThePanelInProportion)
{
    // A list 150 high, 8 rows of 30 (panel 240), thumb 93: track 57, lowest panel top -90.
    struct Case {
        int y, thumbTop, panelTop;
    } cases[] = {
        { -5, 0, 0 },
        { 0, 0, 0 },
        { 1, 1, -1 },
        { 28, 28, -44 },
        { 56, 56, -88 },
        { 57, 57, -90 },
        { 400, 57, -90 },
    };
    for (const Case& c : cases) {
        ListScroll s = ListGeom_ScrollThumbTo(c.y, 150, 93, 240);
        EXPECT_EQ(s.ThumbTop, c.thumbTop) << "y " << c.y;
        EXPECT_EQ(s.PanelTop, c.panelTop) << "y " << c.y;
    }
}

TEST(ListGeom, ThumbWithoutTrackJumpsToTheEnds)
{
    // A thumb as tall as the list has no track: no division, only the two ends.
    ListScroll top = ListGeom_ScrollThumbTo(0, 50, 50, 60);
    ListScroll end = ListGeom_ScrollThumbTo(3, 50, 50, 60);
    EXPECT_EQ(top.ThumbTop, 0);
    EXPECT_EQ(top.PanelTop, 0);
    EXPECT_EQ(end.ThumbTop, 0);
    EXPECT_EQ(end.PanelTop, -10);
}

TEST(ListGeom, ThumbFollowsAPanelOffsetAndAFittingListDividesByNothing)
{
    struct Case {
        int panelTop, list, thumb, panel, thumbTop;
    } cases[] = {
        { 0, 150, 93, 240, 0 }, { -45, 150, 93, 240, 28 }, // trunc(57 x 0.5)
        { -90, 150, 93, 240, 57 }, { -60, 90, 33, 240, 22 }, // trunc(57 x 60/150)
        { 0, 150, 0, 150, 0 }, // fits exactly: H - P is 0
        { 0, 150, 0, 0, 0 }, // no rows
        { 0, 0, 0, 0, 0 }, // nothing at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListGeom_ThumbTopForPanel(c.panelTop, c.list, c.thumb, c.panel), c.thumbTop)
            << "panel top " << c.panelTop << ", list " << c.list << " over " << c.panel;
}

TEST(ListGeom, DragTargetKeepsTheGripPoint)
{
    // Took hold 10 pixels into a thumb at 20; the mouse now at 40 in the thumb label.
    EXPECT_EQ(ListGeom_DragTarget(40, 20, 10), 50);
    EXPECT_EQ(ListGeom_DragTarget(10, 20, 10), 20);
    EXPECT_EQ(ListGeom_DragTarget(-30, 20, 10), -20);
}

TEST(ListGeom, PanelTopForRowBringsTheRowToTheNearestEdge)
{
    // Rows of 30 in a list 90 high.
    struct Case {
        int rowTop, panelTop;
        bool moves;
        int newTop;
    } cases[] = {
        { 0, 0, false, 0 }, // first row, unscrolled
        { 60, 0, false, 0 }, // last row in view
        { 90, 0, true, -30 }, // just below: at the bottom edge
        { 210, 0, true, -150 }, // row 7 of 8: at the bottom edge
        { 30, -60, true, -30 }, // above the view: at the top edge
        { 0, -150, true, 0 }, { 150, -90, false, 0 }, // inside the scrolled view
    };
    for (const Case& c : cases) {
        int newTop = 12345;
        EXPECT_EQ(ListGeom_PanelTopForRow(c.rowTop, 30, 90, c.panelTop, newTop), c.moves)
            << "row at " << c.rowTop;
        if (c.moves) {
            EXPECT_EQ(newTop, c.newTop) << "row at " << c.rowTop;
        }
    }
}

TEST(ListGeom, DropDownHeightAndPlace)
{
    struct Case {
        int rows, maxRows, rowHeight, height;
    } heights[] = { { 0, 3, 30, 0 }, { 2, 3, 30, 60 }, { 8, 5, 30, 150 }, { 8, 3, 16, 48 }, { 4, -1, 30, 0 },
        { 4, 3, 0, 0 } };
    for (const Case& c : heights)
        EXPECT_EQ(ListGeom_DropHeight(c.rows, c.maxRows, c.rowHeight), c.height)
            << c.rows << " rows, max " << c.maxRows;
    EXPECT_EQ(ListGeom_DropTop(200, 30, 150, true), 50);
    EXPECT_EQ(ListGeom_DropTop(200, 30, 150, false), 230);
    EXPECT_EQ(ListGeom_DropTop(200, 30, 0, true), 200);
}
