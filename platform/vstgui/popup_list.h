// The look and layout of an open program list, shared by every way it is
// shown (a pop-up window of its own on X11, inside the frame headless):
// entries in columns of a given number of rows, "-" entries drawn as
// separator lines and never chosen, a check mark on the current entry, one
// highlighted entry. Sizes are pixels at `scale` (1 for 100 %).
#pragma once

#include <string>
#include <vector>

#include "platform/vstgui/cfont.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

class PopupList {
public:
    // rowsPerColumn below 1 puts every entry into one column; checked -1 for none.
    PopupList(std::vector<std::string> entries, long checked, long rowsPerColumn, CFont font, double scale = 1.0);

    long count() const { return static_cast<long>(entries.size()); }
    const std::string& text(long index) const { return entries[static_cast<std::size_t>(index)]; }
    bool selectable(long index) const;
    long checkedEntry() const { return checked; }
    long rowsPerColumn() const { return rows; }

    // Width and height of the whole list, border included.
    CPoint size() const;
    // Where entry `index` sits, relative to the list's top-left corner
    // (empty out of range).
    CRect itemRect(long index) const;
    // The selectable entry at `where` (list coordinates), -1 for none.
    long entryAt(const CPoint& where) const;
    // The highlight after a key: Up and Down step over separators and wrap,
    // Left and Right move by a column, Home and End go to the first and last
    // entry. From no highlight (-1) Down and Home start at the first entry,
    // Up and End at the last. Other keys leave it.
    long afterKey(long highlighted, unsigned char virtualKey) const;

    // Draws the list with its top-left corner at `origin` of `surface`.
    void draw(PixelSurface& surface, const CPoint& origin, long highlighted) const;

    // Where a list of `listSize` goes for a control at `anchor`: below it,
    // above it when it does not fit below, then moved into `area` wherever it
    // still sticks out (all in the same coordinates).
    static CRect place(const CPoint& listSize, const CRect& anchor, const CRect& area);

private:
    CCoord scaled(CCoord pixels) const;
    long step(long from, long direction) const;

    std::vector<std::string> entries;
    long checked;
    long rows;
    long columns;
    long fontSize;
    double scale;
    CCoord itemHeight;
    CCoord columnWidth;
};

}  // namespace VSTGUI
