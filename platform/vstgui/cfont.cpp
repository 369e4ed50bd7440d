#include "platform/vstgui/cfont.h"

namespace VSTGUI {

int standardFontSize(CFont font) {
    // Cell heights in pixels, in the order of the CFont table.
    static constexpr int kSizes[kNumStandardFonts] = {12, 18, 14, 12, 11, 10, 9, 13};
    if (font < 0 || font >= kNumStandardFonts) {
        return kSizes[kNormalFont];
    }
    return kSizes[font];
}

}  // namespace VSTGUI
