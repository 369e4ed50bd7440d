// The toolkit's font table: one sans-serif face (Arial, or a face with the
// same metrics such as Liberation Sans) in a few sizes. Sizes are cell
// heights in pixels (ascent + descent), as the classic Windows toolkit gave them.
#pragma once

namespace VSTGUI {

enum CFont {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
    kNumStandardFonts
};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

enum CTxtFace { kNormalFace = 0, kBoldFace = 1, kItalicFace = 2, kUnderlineFace = 4 };

// Cell height of a font of the table; kNormalFont is 12, kNormalFontSmall 11.
// An id outside the table gives the size of kNormalFont.
int standardFontSize(CFont font);

}  // namespace VSTGUI
