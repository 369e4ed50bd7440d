#include "platform/vstgui/coptionmenu.h"

#include <algorithm>
#include <cstring>

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

namespace {
constexpr int kPopupPollSleep = 10;  // ms between polls of the open list

bool separatorText(const std::string& text) { return text == "-"; }

// Copies the terminator too and takes no capacity, so the caller's buffer must hold
// kMaxEntryLength + 1 = 256 bytes.
void copyOut(char* text, const std::string& source) {
    if (text != nullptr) {
        std::memcpy(text, source.c_str(), source.size() + 1);
    }
}
}  // namespace

COptionMenu::COptionMenu(const CRect& rect, CControlListener* reportTo, long controlTag, CBitmap* bitmap,
                         CBitmap* clickBitmap, long displayStyle)
    : CParamDisplay(rect, bitmap, displayStyle), bgWhenClick(clickBitmap) {
    // The base constructor takes no listener or tag and passes on null and 0, so both are set
    // here.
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
    // Longer text is cut at kMaxEntryLength, which keeps every entry within the buffer size that
    // copyOut relies on.
    std::string entry(text, strnlen(text, kMaxEntryLength));
    if (index < 0 || index >= getNbEntries()) {
        entries.push_back(std::move(entry));
    } else {
        entries.insert(entries.begin() + index, std::move(entry));
        // Keeps the same entry current: with entry 2 current, an insert at 1 or 2 moves it to 3,
        // and an insert at 3 leaves it alone.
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
    // Removing the current entry leaves none current; removing an earlier one shifts the index
    // down with its entry.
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

// For the entries A, -, B, index 1 without separators answers 2, and index 2 answers -1 because
// there are only two real entries.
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

// The reverse count: for A, -, B, index 2 answers 1, and the separator at 1 has no answer but -1.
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
    // The value carries the index without separators, so adding a line between groups doesn't
    // change what a listener reads for a choice.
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

void COptionMenu::draw(CDrawContext* context) { CParamDisplay::draw(context); }

// --- the pop-up list ---

PopupList COptionMenu::popupList(double scale) const {
    // No entry is marked unless kCheckStyle is set.
    const long checked = (style & kCheckStyle) != 0 ? currentIndex : -1;
    return PopupList(entries, checked, itemsPerColumn, fontId, scale);
}

ScaleFactor COptionMenu::frameScale() const { return parentFrame != nullptr ? parentFrame->getScale() : ScaleFactor(); }

CRect COptionMenu::popupBounds() const {
    const ScaleFactor scale = frameScale();
    const CPoint extent = popupList(scale.factor()).size();
    if (extent.y == 0) {
        return CRect();
    }
    // Without a frame the area is made very large so that it hardly limits the placing.
    const CRect frameArea =
        parentFrame != nullptr ? parentFrame->getWindowSize() : CRect(-100000, -100000, 100000, 100000);
    return PopupList::place(extent, scale.toWindow(size), CRect(0, 0, frameArea.width(), frameArea.height()));
}

CRect COptionMenu::popupItemRect(long index) const {
    const CRect bounds = popupBounds();
    // The list answers rectangles relative to its own corner, so they are moved to where it pops
    // up.
    return popupList(frameScale().factor()).itemRect(index).offset(bounds.left, bounds.top);
}

long COptionMenu::runPopup(CDrawContext* context) {
    if (parentFrame == nullptr || context == nullptr || entries.empty()) {
        return -1;
    }
    PlatformWindow* window = parentFrame->getPlatformWindow();
    if (window != nullptr) {
        long scripted = -1;
        // A scripted choice replaces the pop-up entirely; one that can't be selected counts as a
        // cancel and opens no list.
        if (window->takeScriptedMenuChoice(scripted)) {
            return isSelectable(scripted) ? scripted : -1;
        }
        // A pop-up of the system's own, where the shell has one.
        const ScaleFactor scale = frameScale();
        // An empty result means the window ran no menu, and the in-frame list takes over. Any
        // result that is present ends here, even a cancel.
        if (const auto chosen = window->runPopupMenu(*parentFrame, popupList(scale.factor()), scale.toWindow(size))) {
            return isSelectable(*chosen) ? *chosen : -1;
        }
    }
    return runPopupInFrame(context);
}

bool COptionMenu::isSelectable(long index) const { return index >= 0 && index < getNbEntries() && !isSeparator(index); }

long COptionMenu::runPopupInFrame(CDrawContext* context) {
    // The list is drawn at the frame's scale straight into the back buffer,
    // which is in window pixels; the pointer comes in panel pixels.
    const ScaleFactor scale = frameScale();
    const PopupList list = popupList(scale.factor());
    PixelSurface& screen = parentFrame->getSurface();
    const CRect placed = popupBounds();
    // The part of the list that lies on the screen, used for both repainting and restoring.
    // Entries are still located from the unclipped corner.
    const CRect bounds = CRect(placed).bound(screen.bounds());
    const CRect panelArea = scale.toPanelCovering(bounds);
    // Copied before the list is drawn, since this is what the closing step puts back.
    const PixelSurface saved = screen;
    const CPoint origin = placed.getTopLeft();
    const auto entryAt = [&](const CPoint& where) {
        const CPoint inWindow = scale.toWindow(where);
        return list.entryAt(CPoint(inWindow.x - origin.x, inWindow.y - origin.y));
    };
    CPoint pressedAt;
    context->getMouseLocation(pressedAt);
    long highlighted = entryAt(pressedAt);
    list.draw(screen, origin, highlighted);
    parentFrame->invalidate(panelArea);

    // 0: the opening press is held; 1: open, waiting for a press; 2: pressed.
    int phase = 0;
    long chosen = -1;
    bool done = false;
    while (!done) {
        // Buttons are read before the pointer, and each pass makes at most one phase change. A
        // plain click runs 0 to 1 on its release, 1 to 2 on the next press and ends on that
        // release; press, drag and release ends from phase 0.
        const long buttons = context->getMouseButtons();
        CPoint where;
        context->getMouseLocation(where);
        const long under = entryAt(where);
        if (under != highlighted) {
            highlighted = under;
            list.draw(screen, origin, highlighted);
            parentFrame->invalidate(panelArea);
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
            // A release off the entries gives the negative index that mouse takes as a cancel.
            chosen = under;
            done = true;
        }
        // Without this a run whose input has ended would wait here forever for a press.
        if (!done && !down && parentFrame->inputExhausted()) {
            done = true;  // nothing more will come: cancel
        }
        // Events are pumped between polls so that the button and pointer state can change while
        // this loop holds the thread.
        if (!done) {
            parentFrame->pumpEvents();
            parentFrame->sleep(kPopupPollSleep);
        }
    }
    screen.copyFrom(saved, bounds, bounds.getTopLeft(), screen.bounds());
    parentFrame->invalidate(panelArea);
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
    // The in-frame list doesn't pass its answer through isSelectable, so setCurrent is what
    // refuses a separator here. Picking the entry that is already current still reports.
    if (chosen >= 0 && setCurrent(chosen, true)) {
        notifyValueChanged(context);
    }
    // Marked for redrawing after a cancel as well.
    setDirty();
}

}  // namespace VSTGUI
