#include "platform/vstgui/popup_list.h"

#include <algorithm>
#include <cmath>

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/panel_look.h"
#include "platform/vstgui/text_renderer.h"

namespace VSTGUI {

namespace {
constexpr CCoord kItemPadding = 4;   // above and below the text of a list entry
constexpr CCoord kCheckColumn = 14;  // room for the check mark, left of the text
constexpr CCoord kRightPadding = 10;
constexpr CCoord kMinColumnWidth = 60;
constexpr CColor kSeparatorColor{160, 160, 160, 255};
}  // namespace

PopupList::PopupList(std::vector<std::string> list, long checkedEntry, long rowsPerColumn, CFont font, double factor)
    : entries(std::move(list)), checked(checkedEntry), scale(factor > 0 ? factor : 1.0) {
    const long total = count();
    rows = rowsPerColumn >= 1 ? std::min(total, rowsPerColumn) : total;
    // Rounds up: 10 entries in rows of 4 give (10 + 3) / 4 = 3 columns, the last one part filled.
    // An empty list has 0 rows and 0 columns, so code that divides by rows must rule that out
    // first.
    columns = rows > 0 ? (total + rows - 1) / rows : 0;
    fontSize = std::max(1L, std::lround(standardFontSize(font) * scale));
    itemHeight = static_cast<CCoord>(fontSize) + 2 * scaled(kItemPadding);
    CCoord widest = 0;
    for (const std::string& entry : entries) {
        widest = std::max(widest, measureText(entry.c_str(), fontSize, 0));
    }
    columnWidth = std::max(scaled(kMinColumnWidth), widest + scaled(kCheckColumn) + scaled(kRightPadding));
}

CCoord PopupList::scaled(CCoord pixels) const { return scaledPixels(pixels, scale); }

bool PopupList::selectable(long index) const { return index >= 0 && index < count() && text(index) != "-"; }

CPoint PopupList::size() const {
    if (rows == 0) {
        return {};
    }
    // The 2 is a border of one pixel on each side, which does not grow with the scale; itemRect
    // starts at 1 for the same reason.
    return {static_cast<CCoord>(columns) * columnWidth + 2, static_cast<CCoord>(rows) * itemHeight + 2};
}

CRect PopupList::itemRect(long index) const {
    // Also keeps the divisions below from meeting rows == 0, since an empty list has no valid
    // index. With 4 rows, entry 5 lands in column 5 / 4 = 1 and row 5 % 4 = 1.
    if (index < 0 || index >= count()) {
        return {};
    }
    const CCoord left = 1 + static_cast<CCoord>(index / rows) * columnWidth;
    const CCoord top = 1 + static_cast<CCoord>(index % rows) * itemHeight;
    return {left, top, left + columnWidth, top + itemHeight};
}

long PopupList::entryAt(const CPoint& where) const {
    for (long i = 0; i < count(); ++i) {
        if (selectable(i) && itemRect(i).pointInside(where)) {
            return i;
        }
    }
    return -1;
}

// Tries each entry once, wrapping round, and comes to from itself last, so a lone selectable entry
// finds itself. from may lie just outside the list: -1 going forward starts at the first entry,
// count() going back at the last. Gives -1 when nothing is selectable.
long PopupList::step(long from, long direction) const {
    for (long i = 1; i <= count(); ++i) {
        // The second modulo is needed because % keeps the sign in C++: from 0 going back in a list
        // of 5 gives -1, then 4.
        const long candidate = ((from + direction * i) % count() + count()) % count();
        if (selectable(candidate)) {
            return candidate;
        }
    }
    return -1;
}

long PopupList::afterKey(long highlighted, unsigned char virtualKey) const {
    if (count() == 0) {
        return -1;
    }
    // A highlight on a separator or out of range is treated as no highlight.
    const bool none = !selectable(highlighted);
    switch (virtualKey) {
        case kVKeyDown: return step(none ? -1 : highlighted, 1);
        case kVKeyUp: return step(none ? count() : highlighted, -1);
        case kVKeyHome: return step(-1, 1);
        case kVKeyEnd: return step(count(), -1);
        case kVKeyLeft:
        case kVKeyRight: {
            if (none) {
                return step(-1, 1);
            }
            // One column is rows entries away. There is no wrap: with 10 entries in rows of 4,
            // Right from entry 7 would reach 11 and stays on 7. A separator at the target passes
            // the highlight to the next selectable entry after it, for Left as well.
            const long target = highlighted + (virtualKey == kVKeyRight ? rows : -rows);
            if (target < 0 || target >= count()) {
                return highlighted;
            }
            return selectable(target) ? target : step(target, 1);
        }
        default: return highlighted;
    }
}

void PopupList::draw(PixelSurface& surface, const CPoint& origin, long highlighted) const {
    const CPoint extent = size();
    CDrawContext context(nullptr, &surface);
    context.setOffset(origin);
    context.setFillColor(panel::kBackground);
    context.setFrameColor(kBlackCColor);
    context.drawRect(CRect(0, 0, extent.x, extent.y), kDrawFilledAndStroked);
    context.setFont(kNormalFont, fontSize);
    const CCoord s = scaled(1);
    for (long i = 0; i < count(); ++i) {
        const CRect item = itemRect(i);
        if (!selectable(i)) {
            const CCoord y = item.top + item.height() / 2;
            context.setFrameColor(kSeparatorColor);
            context.setLineWidth(s);
            context.drawLine(CPoint(item.left + 2 * s, y), CPoint(item.right - 2 * s, y));
            continue;
        }
        const bool lit = i == highlighted;
        if (lit) {
            context.setFillColor(panel::kHighlight);
            context.fillRect(item);
        }
        const CColor ink = lit ? panel::kHighlightText : panel::kText;
        if (i == checked) {
            // Every point scaled on its own, so the mark ends where it does at
            // 100 % relative to the check column, clear of the text at any
            // size (scaling the pen's step instead rounds 1.5 up to 2).
            const CCoord x = item.left + scaled(3);
            const CCoord y = item.top + item.height() / 2;
            context.setFrameColor(ink);
            context.setLineWidth(s);
            context.drawLine(CPoint(x, y), CPoint(item.left + scaled(6), y + scaled(3)));
            context.drawLine(CPoint(item.left + scaled(6), y + scaled(3)),
                             CPoint(item.left + scaled(12), y - scaled(3)));
        }
        context.setFontColor(ink);
        CRect textRect = item;
        textRect.left += scaled(kCheckColumn);
        context.drawString(text(i).c_str(), textRect, 0, kLeftText);
    }
}

// The steps run in order of preference. With an area from 0 to 300 and an anchor from 250 to 270,
// a list 60 high would end at 330, so it goes above, at 190. One 280 high would then start at -30
// and is set against the bottom edge instead, at 20. A list larger than the area keeps its top and
// left edges visible.
CRect PopupList::place(const CPoint& listSize, const CRect& anchor, const CRect& area) {
    CRect bounds(anchor.left, anchor.bottom, anchor.left + listSize.x, anchor.bottom + listSize.y);
    if (bounds.bottom > area.bottom) {
        bounds.moveTo(bounds.left, anchor.top - listSize.y);
    }
    if (bounds.top < area.top) {
        bounds.moveTo(bounds.left, std::max(area.top, area.bottom - listSize.y));
    }
    if (bounds.right > area.right) {
        bounds.moveTo(std::max(area.left, area.right - listSize.x), bounds.top);
    }
    if (bounds.left < area.left) {
        bounds.moveTo(area.left, bounds.top);
    }
    return bounds;
}

}  // namespace VSTGUI
