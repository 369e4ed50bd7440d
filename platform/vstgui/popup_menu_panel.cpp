#include "platform/vstgui/popup_menu_panel.h"

#include "platform/vstgui/cbuttons.h"

namespace VSTGUI {

// Only a reference to the list is kept, so the list must outlive the panel.
PopupMenuPanel::PopupMenuPanel(const PopupList& shown)
    : list(shown), highlighted(shown.selectable(shown.checkedEntry()) ? shown.checkedEntry() : -1) {}

void PopupMenuPanel::draw(PixelSurface& surface) { list.draw(surface, CPoint(0, 0), highlighted); }

bool PopupMenuPanel::inside(const CPoint& where) const {
    const CPoint extent = list.size();
    return CRect(0, 0, extent.x, extent.y).pointInside(where);
}

void PopupMenuPanel::highlight(long entry) {
    // Unchanged highlights are filtered out, so moves within one entry do not report a change.
    if (entry != highlighted) {
        highlighted = entry;
        changed();
    }
}

void PopupMenuPanel::finish(long entry) {
    chosen = entry;
    done = true;
}

void PopupMenuPanel::mouseDown(const CPoint& where, long buttons, int /*clickCount*/) {
    if (!inside(where)) {
        finish(-1);
        return;
    }
    if ((buttons & kLButton) != 0) {
        pressedInside = true;
        highlight(list.entryAt(where));
    }
}

void PopupMenuPanel::mouseUp(const CPoint& where) {
    // The release of the opening press chooses only after a drag onto an
    // entry; released where it was pressed, the list stays open.
    const bool counts = pressedInside || movedSinceOpen;
    pressedInside = false;
    const long entry = list.entryAt(where);
    if (counts && entry >= 0) {
        finish(entry);
    }
}

void PopupMenuPanel::mouseMoved(const CPoint& where) {
    movedSinceOpen = true;
    if (inside(where)) {
        highlight(list.entryAt(where));
    }
}

void PopupMenuPanel::keyDown(const VstKeyCode& key) {
    switch (key.virt) {
        case kVKeyEscape: finish(-1); return;
        case kVKeyReturn:
        case kVKeyEnter:
            if (list.selectable(highlighted)) {
                finish(highlighted);
            }
            return;
        default: highlight(list.afterKey(highlighted, key.virt)); return;
    }
}

}  // namespace VSTGUI
