#include "platform/vstgui/text_fitting.h"

#include "platform/vstgui/cdrawcontext.h"

namespace VSTGUI {

std::string fitTextToWidth(CDrawContext& context, const std::string& text, CCoord width) {
    if (context.getStringWidth(text.c_str()) <= width) {
        return text;
    }
    // Widths grow with the length (no glyph advances backwards), so the
    // longest fitting beginning is found by halving.
    std::size_t fits = 0;
    std::size_t tooLong = text.size();
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        const std::string candidate = text.substr(0, middle) + kEllipsis;
        if (context.getStringWidth(candidate.c_str()) <= width) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    std::string shortened = text.substr(0, fits) + kEllipsis;
    if (context.getStringWidth(shortened.c_str()) > width) {
        return {};
    }
    return shortened;
}

}  // namespace VSTGUI
