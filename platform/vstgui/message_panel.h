// A message in a window of our own: the text, wrapped to the window's
// width, over a row of buttons. Enter presses the first button, Escape the
// last one; closing the window counts as the last one too.
#pragma once

#include <string>
#include <vector>

#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/window_panel.h"

namespace VSTGUI {

class MessagePanel : public WindowPanel {
public:
    // At least one button; scale 1 for 100 %.
    MessagePanel(std::string text, std::vector<std::string> buttons, double scale = 1.0);

    CPoint size() const override { return extent; }
    void draw(PixelSurface& surface) override { drawAt(surface, CPoint(0, 0)); }
    void drawAt(PixelSurface& surface, const CPoint& origin) const;
    void mouseDown(const CPoint& where, long buttons, int clickCount) override;
    void keyDown(const VstKeyCode& key) override;
    void closeRequested() override { answer = static_cast<int>(buttons.size()) - 1; }
    bool finished() const override { return answer >= 0; }

    // The button pressed, -1 while none.
    int answered() const { return answer; }
    // Where button `index` sits in the panel.
    CRect buttonRect(int index) const;

private:
    CCoord scaled(CCoord pixels) const;

    std::vector<std::string> lines;
    std::vector<std::string> buttons;
    double scale;
    long fontSize;
    CPoint extent;
    int answer = -1;
};

// `text` cut into lines no wider than `width` pixels at `fontSize`, at
// spaces where it can (a word wider than a line is cut where it must).
std::vector<std::string> wrapText(const std::string& text, CCoord width, long fontSize);

}  // namespace VSTGUI
