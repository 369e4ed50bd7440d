#include "coptionmenu.h"

#include <algorithm>
#include <cstring>

#include "cbitmap.h"
#include "cbuttons.h"
#include "cdrawcontext.h"
#include "cframe.h"
#include "platform_window.h"
#include "text_renderer.h"

namespace VSTGUI {

namespace {
constexpr CCoord kItemPadding = 4;     // above and below the text of a list entry
constexpr CCoord kCheckColumn = 14;    // room for the check mark, left of the text
constexpr CCoord kRightPadding = 10;
constexpr CCoord kMinColumnWidth = 60;
constexpr int kPopupPollSleep = 10;    // ms between polls of the open list
constexpr CColor kListColor{236, 236, 236, 255};
constexpr CColor kListTextColor{0, 0, 0, 255};
constexpr CColor kHighlightColor{49, 106, 197, 255};
constexpr CColor kHighlightTextColor{255, 255, 255, 255};
constexpr CColor kSeparatorColor{160, 160, 160, 255};

bool separatorText(const std::string& text) {
    return text == "-";
}

void copyOut(char* text, const std::string& source) {
    if (text != nullptr) {
        std::memcpy(text, source.c_str(), source.size() + 1);
    }
}
} // namespace

COptionMenu::COptionMenu(const CRect& rect, CControlListener* reportTo, long controlTag,
                         CBitmap* bitmap, CBitmap* clickBitmap, long displayStyle)
    : CParamDisplay(rect, bitmap, displayStyle), bgWhenClick(clickBitmap) {
    listener = reportTo;
    tag = controlTag;
    if (bgWhenClick != nullptr) {
        bgWhenClick->remember();
    }
}

COptionMenu::~COptionMenu() {
    if (bgWhenClick != nullptr) {
        bgWhenClick->forget();
    }
}

bool COptionMenu::addEntry(const char* text, long index) {
    if (text == nullptr) {
        return false;
    }
    std::string entry(text, strnlen(text, kMaxEntryLength));
    if (index < 0 || index >= getNbEntries()) {
        entries.push_back(std::move(entry));
    } else {
        entries.insert(entries.begin() + index, std::move(entry));
        if (currentIndex >= index) {
            ++currentIndex;
        }
    }
    setDirty();
    return true;
}

bool COptionMenu::removeEntry(long index) {
    if (index < 0 || index >= getNbEntries()) {
        return false;
    }
    entries.erase(entries.begin() + index);
    if (currentIndex == index) {
        currentIndex = -1;
    } else if (currentIndex > index) {
        --currentIndex;
    }
    setDirty();
    return true;
}

bool COptionMenu::removeAllEntry() {
    entries.clear();
    currentIndex = -1;
    setDirty();
    return true;
}

bool COptionMenu::setEntry(long index, const char* text) {
    if (text == nullptr || index < 0 || index >= getNbEntries()) {
        return false;
    }
    entries[static_cast<std::size_t>(index)] = std::string(text, strnlen(text, kMaxEntryLength));
    setDirty();
    return true;
}

bool COptionMenu::getEntry(long index, char* text) const {
    if (index < 0 || index >= getNbEntries()) {
        copyOut(text, std::string());
        return false;
    }
    copyOut(text, entries[static_cast<std::size_t>(index)]);
    return true;
}

const char* COptionMenu::getEntry(long index) const {
    if (index < 0 || index >= getNbEntries()) {
        return nullptr;
    }
    return entries[static_cast<std::size_t>(index)].c_str();
}

bool COptionMenu::isSeparator(long index) const {
    return index >= 0 && index < getNbEntries() && separatorText(entries[static_cast<std::size_t>(index)]);
}

long COptionMenu::indexWithSeparators(long indexWithout) const {
    if (indexWithout < 0) {
        return -1;
    }
    long counted = 0;
    for (long i = 0; i < getNbEntries(); ++i) {
        if (isSeparator(i)) {
            continue;
        }
        if (counted == indexWithout) {
            return i;
        }
        ++counted;
    }
    return -1;
}

long COptionMenu::indexWithoutSeparators(long indexWith) const {
    if (indexWith < 0 || indexWith >= getNbEntries() || isSeparator(indexWith)) {
        return -1;
    }
    long counted = 0;
    for (long i = 0; i < indexWith; ++i) {
        if (!isSeparator(i)) {
            ++counted;
        }
    }
    return counted;
}

bool COptionMenu::setCurrent(long index, bool countSeparator) {
    const long entry = countSeparator ? index : indexWithSeparators(index);
    if (entry < 0 || entry >= getNbEntries() || isSeparator(entry)) {
        return false;
    }
    currentIndex = entry;
    value = static_cast<float>(indexWithoutSeparators(entry));
    setDirty();
    return true;
}

long COptionMenu::getCurrent(char* text, bool countSeparator) const {
    if (currentIndex < 0 || currentIndex >= getNbEntries()) {
        copyOut(text, std::string());
        return -1;
    }
    copyOut(text, entries[static_cast<std::size_t>(currentIndex)]);
    return countSeparator ? currentIndex : indexWithoutSeparators(currentIndex);
}

void COptionMenu::displayText(char* text, std::size_t capacity) const {
    const char* current = getEntry(currentIndex);
    std::snprintf(text, capacity, "%s", current != nullptr ? current : "");
}

void COptionMenu::draw(CDrawContext* context) {
    CParamDisplay::draw(context);
}

// --- the pop-up list ---

namespace {
struct PopupLayout {
    long rows;
    long columns;
    CCoord itemHeight;
    CCoord columnWidth;
};
} // namespace

static PopupLayout layoutOf(const std::vector<std::string>& entries, long itemsPerColumn, CFont font) {
    const long count = static_cast<long>(entries.size());
    PopupLayout layout{};
    layout.rows = itemsPerColumn >= 1 ? std::min(count, itemsPerColumn) : count;
    layout.columns = layout.rows > 0 ? (count + layout.rows - 1) / layout.rows : 0;
    const long fontSize = standardFontSize(font);
    layout.itemHeight = static_cast<CCoord>(fontSize) + 2 * kItemPadding;
    CCoord widest = 0;
    for (const std::string& entry : entries) {
        widest = std::max(widest, measureText(entry.c_str(), fontSize, 0));
    }
    layout.columnWidth = std::max(kMinColumnWidth, widest + kCheckColumn + kRightPadding);
    return layout;
}

CRect COptionMenu::popupBounds() const {
    const PopupLayout layout = layoutOf(entries, itemsPerColumn, fontId);
    if (layout.rows == 0) {
        return CRect();
    }
    const CCoord width = static_cast<CCoord>(layout.columns) * layout.columnWidth + 2;
    const CCoord height = static_cast<CCoord>(layout.rows) * layout.itemHeight + 2;
    CRect bounds(size.left, size.bottom, size.left + width, size.bottom + height);
    if (parentFrame != nullptr) {
        // Keep the list inside the window: flip above the control, then clamp.
        const CCoord frameWidth = parentFrame->getWidth();
        const CCoord frameHeight = parentFrame->getHeight();
        if (bounds.bottom > frameHeight) {
            bounds.moveTo(bounds.left, size.top - height);
        }
        if (bounds.top < 0) {
            bounds.moveTo(bounds.left, std::max(0, frameHeight - height));
        }
        if (bounds.right > frameWidth) {
            bounds.moveTo(std::max(0, frameWidth - width), bounds.top);
        }
    }
    return bounds;
}

CRect COptionMenu::popupItemRect(long index) const {
    if (index < 0 || index >= getNbEntries()) {
        return CRect();
    }
    const PopupLayout layout = layoutOf(entries, itemsPerColumn, fontId);
    const CRect bounds = popupBounds();
    const long column = index / layout.rows;
    const long row = index % layout.rows;
    const CCoord left = bounds.left + 1 + static_cast<CCoord>(column) * layout.columnWidth;
    const CCoord top = bounds.top + 1 + static_cast<CCoord>(row) * layout.itemHeight;
    return CRect(left, top, left + layout.columnWidth, top + layout.itemHeight);
}

long COptionMenu::popupEntryAt(const CPoint& where) const {
    for (long i = 0; i < getNbEntries(); ++i) {
        if (!isSeparator(i) && popupItemRect(i).pointInside(where)) {
            return i;
        }
    }
    return -1;
}

void COptionMenu::drawPopup(CDrawContext& context, long highlighted) const {
    const CRect bounds = popupBounds();
    context.setFillColor(kListColor);
    context.setFrameColor(kBlackCColor);
    context.drawRect(bounds, kDrawFilledAndStroked);
    context.setFont(fontId);
    for (long i = 0; i < getNbEntries(); ++i) {
        const CRect item = popupItemRect(i);
        if (isSeparator(i)) {
            const CCoord y = item.top + item.height() / 2;
            context.setFrameColor(kSeparatorColor);
            context.drawLine(CPoint(item.left + 2, y), CPoint(item.right - 2, y));
            continue;
        }
        const bool lit = i == highlighted;
        if (lit) {
            context.setFillColor(kHighlightColor);
            context.fillRect(item);
        }
        const CColor ink = lit ? kHighlightTextColor : kListTextColor;
        if ((style & kCheckStyle) != 0 && i == currentIndex) {
            const CCoord x = item.left + 3;
            const CCoord y = item.top + item.height() / 2;
            context.setFrameColor(ink);
            context.drawLine(CPoint(x, y), CPoint(x + 3, y + 3));
            context.drawLine(CPoint(x + 3, y + 3), CPoint(x + 9, y - 3));
        }
        context.setFontColor(ink);
        CRect textRect = item;
        textRect.left += kCheckColumn;
        context.drawString(entries[static_cast<std::size_t>(i)].c_str(), textRect, 0, kLeftText);
    }
}

long COptionMenu::runPopup(CDrawContext* context) {
    if (parentFrame == nullptr || context == nullptr || entries.empty()) {
        return -1;
    }
    if (PlatformWindow* window = parentFrame->getPlatformWindow()) {
        long scripted = -1;
        if (window->takeScriptedMenuChoice(scripted)) {
            return scripted >= 0 && scripted < getNbEntries() && !isSeparator(scripted) ? scripted : -1;
        }
    }
    PixelSurface& screen = parentFrame->getSurface();
    const CRect bounds = CRect(popupBounds()).bound(screen.bounds());
    const PixelSurface saved = screen;
    CDrawContext popup(parentFrame, &screen);
    CPoint pressedAt;
    context->getMouseLocation(pressedAt);
    long highlighted = popupEntryAt(pressedAt);
    drawPopup(popup, highlighted);
    parentFrame->invalidate(bounds);

    // 0: the opening press is held; 1: open, waiting for a press; 2: pressed.
    int phase = 0;
    long chosen = -1;
    bool done = false;
    while (!done) {
        const long buttons = context->getMouseButtons();
        CPoint where;
        context->getMouseLocation(where);
        const long under = popupEntryAt(where);
        if (under != highlighted) {
            highlighted = under;
            drawPopup(popup, highlighted);
            parentFrame->invalidate(bounds);
        }
        const bool down = (buttons & kMouseButtonMask) != 0;
        if (phase == 0 && !down) {
            // Released after dragging onto an entry: that is the choice;
            // released where it was pressed: the list stays open.
            if (under >= 0 && where != pressedAt) {
                chosen = under;
                done = true;
            } else {
                phase = 1;
            }
        } else if (phase == 1 && down) {
            phase = 2;
        } else if (phase == 2 && !down) {
            chosen = under;
            done = true;
        }
        if (!done && !down && parentFrame->inputExhausted()) {
            done = true; // nothing more will come: cancel
        }
        if (!done) {
            parentFrame->pumpEvents();
            parentFrame->sleep(kPopupPollSleep);
        }
    }
    screen.copyFrom(saved, bounds, bounds.getTopLeft(), screen.bounds());
    parentFrame->invalidate(bounds);
    return chosen;
}

void COptionMenu::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!mouseEnabled || context == nullptr) {
        return;
    }
    if (buttons == -1) {
        buttons = context->getMouseButtons();
    }
    if ((buttons & kLButton) == 0) {
        return;
    }
    const long chosen = runPopup(context);
    if (chosen >= 0 && setCurrent(chosen, true)) {
        notifyValueChanged(context);
    }
    setDirty();
}

} // namespace VSTGUI
