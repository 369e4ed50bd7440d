#include "platform/vstgui/message_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/os/utf8_text.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/panel_look.h"
#include "platform/vstgui/text_renderer.h"

namespace VSTGUI {

namespace {
// Lengths at 100 %; the text gets 360 - 2 * 16 = 328 pixels.
constexpr CCoord kWidth = 360;
constexpr CCoord kMargin = 16;
constexpr CCoord kLineHeight = 18;
constexpr CCoord kButtonGap = 8;
}  // namespace

namespace {

// One paragraph into lines of at most `width`; a word wider than a line goes
// in pieces, each cut at a character boundary.
void wrapParagraph(const std::string& text, CCoord width, long fontSize, std::vector<std::string>& lines) {
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        std::string word = text.substr(at, end - at);
        at = end == text.size() ? end : end + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (measureText(joined.c_str(), fontSize, 0) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        while (measureText(word.c_str(), fontSize, 0) > width) {
            std::size_t fits = quorval::nextCharacterEnd(word, 0);
            for (;;) {
                const std::size_t next = quorval::nextCharacterEnd(word, fits);
                if (next == fits || measureText(word.substr(0, next).c_str(), fontSize, 0) > width) {
                    break;
                }
                fits = next;
            }
            if (fits >= word.size()) {
                break;
            }
            lines.push_back(word.substr(0, fits));
            word.erase(0, fits);
        }
        line = word;
    }
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, CCoord width, long fontSize) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        wrapParagraph(text.substr(at, end - at), width, fontSize, lines);
        if (end == text.size()) {
            break;
        }
        at = end + 1;
    }
    // No empty last line (a text that ends with its line break).
    while (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

MessagePanel::MessagePanel(std::string text, std::vector<std::string> labels, double factor)
    : buttons(std::move(labels)), scale(factor > 0 ? factor : 1.0) {
    // Without a button, Escape and closing would answer 0 - 1 = -1, which means unanswered, and
    // the panel would never finish.
    if (buttons.empty()) {
        buttons.emplace_back("OK");
    }
    fontSize = std::lround(panel::kFontSize * scale);
    lines = wrapText(text, scaled(kWidth - 2 * kMargin), fontSize);
    // One line is rounded first and then multiplied, the same way drawAt places the lines, so
    // rounding cannot make the text outgrow its space.
    const CCoord textHeight = static_cast<CCoord>(lines.size()) * scaled(kLineHeight);
    // The three margins lie above the text, between text and buttons, and below the buttons. At
    // 100 % three lines give 48 + 54 + 24 = 126 pixels.
    extent = CPoint(scaled(kWidth), scaled(kMargin) * 3 + textHeight + scaled(panel::kButtonHeight));
}

CCoord MessagePanel::scaled(CCoord pixels) const { return scaledPixels(pixels, scale); }

// At 100 % button 0 spans x from 260 to 344 and button 1 from 168 to 252, which leaves the gap of
// 8.
CRect MessagePanel::buttonRect(int index) const {
    // Right-aligned, the first button rightmost.
    const CCoord right = extent.x - scaled(kMargin) - index * (scaled(panel::kButtonWidth) + scaled(kButtonGap));
    const CCoord bottom = extent.y - scaled(kMargin);
    return CRect(right - scaled(panel::kButtonWidth), bottom - scaled(panel::kButtonHeight), right, bottom);
}

void MessagePanel::drawAt(PixelSurface& surface, const CPoint& origin) const {
    CDrawContext context(nullptr, &surface);
    // Everything drawn after this is in panel coordinates.
    context.setOffset(origin);
    context.setFillColor(panel::kBackground);
    context.setFrameColor(panel::kFrame);
    context.drawRect(CRect(0, 0, extent.x, extent.y), kDrawFilledAndStroked);
    context.setFont(kNormalFont, fontSize);
    context.setFontColor(panel::kText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CCoord top = scaled(kMargin) + static_cast<CCoord>(i) * scaled(kLineHeight);
        context.drawString(lines[i].c_str(),
                           CRect(scaled(kMargin), top, extent.x - scaled(kMargin), top + scaled(kLineHeight)), 0,
                           kLeftText);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Button 0 is marked as the default because keyDown answers 0 for Enter.
        drawPanelButton(context, buttonRect(static_cast<int>(i)), buttons[i].c_str(), i == 0);
    }
}

void MessagePanel::mouseDown(const CPoint& where, long pressed, int /*clickCount*/) {
    if ((pressed & kLButton) == 0) {
        return;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttonRect(static_cast<int>(i)).pointInside(where)) {
            answer = static_cast<int>(i);
            return;
        }
    }
}

void MessagePanel::keyDown(const VstKeyCode& key) {
    if (key.virt == kVKeyReturn || key.virt == kVKeyEnter) {
        answer = 0;
    } else if (key.virt == kVKeyEscape) {
        // With a single button this is 0, the same answer as Enter.
        answer = static_cast<int>(buttons.size()) - 1;
    }
}

}  // namespace VSTGUI
