// The open program list as the user works it, in a window of its own that
// holds the pointer and the keys. The opening press may be dragged onto an
// entry and released there; otherwise the list stays open until a click on
// an entry (chosen), a press outside the list or Escape (cancelled), or
// Enter (the highlighted entry). Up, Down, Home, End, Left and Right move
// the highlight; it starts on the checked entry.
#pragma once

#include "platform/vstgui/popup_list.h"
#include "platform/vstgui/window_panel.h"

namespace VSTGUI {

class PopupMenuPanel : public WindowPanel {
public:
    explicit PopupMenuPanel(const PopupList& list);

    CPoint size() const override { return list.size(); }
    void draw(PixelSurface& surface) override;
    void mouseDown(const CPoint& where, long buttons, int clickCount) override;
    void mouseUp(const CPoint& where) override;
    void mouseMoved(const CPoint& where) override;
    void keyDown(const VstKeyCode& key) override;
    void closeRequested() override { finish(-1); }
    bool finished() const override { return done; }

    // The entry chosen (with separators), -1 when cancelled or not finished.
    long chosenEntry() const { return chosen; }
    long highlightedEntry() const { return highlighted; }

private:
    void highlight(long entry);
    void finish(long entry);
    bool inside(const CPoint& where) const;

    const PopupList& list;
    long highlighted;
    long chosen = -1;
    bool done = false;
    bool pressedInside = false;  // a press of this window's own is held
    bool movedSinceOpen = false;
};

}  // namespace VSTGUI
