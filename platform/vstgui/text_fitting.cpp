#include "platform/vstgui/text_fitting.h"

#include <vector>

#include "platform/os/utf8_text.h"
#include "platform/vstgui/cdrawcontext.h"

namespace VSTGUI {

std::string fitTextToWidth(CDrawContext& context, const std::string& text, CCoord width) {
    if (context.getStringWidth(text.c_str()) <= width) {
        return text;
    }
    // Widths grow with the length (no glyph advances backwards), so the
    // longest fitting beginning is found by halving, over the character
    // boundaries: a name is never cut inside a character.
    std::vector<std::size_t> boundaries{0};
    for (std::size_t at = 0; at < text.size();) {
        at = quorval::nextCharacterEnd(text, at);
        boundaries.push_back(at);
    }
    std::size_t fitsIndex = 0;
    std::size_t tooLongIndex = boundaries.size() - 1;
    while (tooLongIndex - fitsIndex > 1) {
        const std::size_t middle = fitsIndex + (tooLongIndex - fitsIndex) / 2;
        const std::string candidate = text.substr(0, boundaries[middle]) + kEllipsis;
        if (context.getStringWidth(candidate.c_str()) <= width) {
            fitsIndex = middle;
        } else {
            tooLongIndex = middle;
        }
    }
    const std::size_t fits = boundaries[fitsIndex];
    std::string shortened = text.substr(0, fits) + kEllipsis;
    if (context.getStringWidth(shortened.c_str()) > width) {
        return {};
    }
    return shortened;
}

}  // namespace VSTGUI
