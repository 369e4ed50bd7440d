// FreeType rendering. The face is found once through fontconfig ("Arial",
// which resolves to a metric-compatible face where Arial is not installed)
// and sized so that ascent + descent equal the requested cell height, as the
// Windows toolkit's fonts are. Glyphs are grey-scale anti-aliased and
// blended in the font colour, so the X11 window and a headless snapshot
// hold the same pixels.
#include "platform/vstgui/text_renderer.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/os/utf8_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace VSTGUI {

namespace {

// A configuration of our own, destroyed after the look-up: the host's
// process may use fontconfig too, so its global state is left alone.
std::string findFontFile(FcConfig* config, const char* family, bool bold) {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (pattern == nullptr) {
        return path;
    }
    // The weight goes in before the substitutions and the match, so fontconfig weighs it together
    // with the family when choosing a file.
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontMatch expects a pattern that has been through both substitutions; they bring in the
    // configuration's aliases and the default values.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match != nullptr) {
        // The string belongs to the matched pattern, so it is copied into `path` before that
        // pattern is destroyed.
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Owns the FreeType library and the two faces for the whole process. A face carries its current
// size and its last loaded glyph as shared state, so a caller holds lock() from before face()
// until it has finished with the returned face.
class FreeTypeFonts {
public:
    // Built on the first call, which therefore pays for both font look-ups; C++ makes that
    // construction happen once even when threads race.
    static FreeTypeFonts& instance() {
        static FreeTypeFonts fonts;
        return fonts;
    }

    // The face sized for `cellHeight` (null when no face is available).
    FT_Face face(long cellHeight, bool bold) {
        FT_Face& slot = bold ? boldFace : regularFace;
        if (slot == nullptr) {
            return nullptr;
        }
        // The size is kept within 1 to 512, so a zero or negative request still gives a valid
        // face.
        if (cellHeight < 1) {
            cellHeight = 1;
        }
        if (cellHeight > 512) {
            cellHeight = 512;
        }
        // The descender is negative in font units, so the subtraction adds the two extents. With
        // 2048 units per em, ascender 1854 and descender -434, the sum is 2288; a cell of 16 then
        // needs an em of 16 * 2048 / 2288 = 14.32 pixels, passed on as 917 sixty-fourths.
        const long units = slot->ascender - slot->descender;
        if (units <= 0) {
            FT_Set_Pixel_Sizes(slot, 0, static_cast<FT_UInt>(cellHeight));
        } else {
            // em size in 26.6 points at 72 dpi = pixels.
            const double em = static_cast<double>(cellHeight) * slot->units_per_EM / units;
            FT_Set_Char_Size(slot, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
        }
        return slot;
    }

    // face() does not take this mutex itself; it is not recursive, so a function already holding
    // it must not call another that locks.
    std::mutex& lock() { return mutex; }

private:
    // Every failure here leaves null faces behind, which face() reports as null and the drawing
    // functions treat as nothing to draw.
    FreeTypeFonts() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return;
        }
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (config != nullptr) {
            regularFace = load(findFontFile(config, "Arial", false));
            boldFace = load(findFontFile(config, "Arial", true));
            FcConfigDestroy(config);
        }
        // Without a bold file both pointers name the same face, so bold text appears in the
        // regular one; the destructor has to allow for this.
        if (boldFace == nullptr) {
            boldFace = regularFace;
        }
    }
    // The faces go before the library that made them, since FT_Done_FreeType would free them too.
    // A shared face is released once.
    ~FreeTypeFonts() {
        if (boldFace != nullptr && boldFace != regularFace) {
            FT_Done_Face(boldFace);
        }
        if (regularFace != nullptr) {
            FT_Done_Face(regularFace);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    FT_Face load(const std::string& path) {
        FT_Face face = nullptr;
        if (library == nullptr || path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            return nullptr;
        }
        return face;
    }

    FT_Library library = nullptr;
    FT_Face regularFace = nullptr;
    FT_Face boldFace = nullptr;
    std::mutex mutex;
};

// A borrowed face with its extents in whole pixels, both counted as positive distances from the
// baseline.
struct SizedFace {
    FT_Face face;
    CCoord ascent;
    CCoord descent;
};

// Call with the lock held. The result holds only until the face is sized again, because the size
// is stored in the face itself.
SizedFace sizedFace(long fontSize, long fontStyle) {
    FT_Face face = FreeTypeFonts::instance().face(fontSize, (fontStyle & kBoldFace) != 0);
    if (face == nullptr) {
        return {nullptr, 0, 0};
    }
    // Adding 32 before the shift rounds 26.6 values to the nearest pixel: 864 (13.5 pixels) gives
    // 896 >> 6 = 14.
    const CCoord ascent = static_cast<CCoord>((face->size->metrics.ascender + 32) >> 6);
    const CCoord descent = static_cast<CCoord>((-face->size->metrics.descender + 32) >> 6);
    return {face, ascent, descent};
}

// The glyph of a character; one the face lacks (and a byte that is not
// UTF-8) shows the replacement character, or the face's missing-glyph box.
FT_UInt glyphOf(FT_Face face, char32_t codePoint) {
    const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    return glyph != 0 ? glyph : FT_Get_Char_Index(face, quorval::kReplacementCharacter);
}

// The code points of UTF-8 text, one after another.
class CodePoints {
public:
    explicit CodePoints(const char* text) : text(text) {}
    bool next(char32_t& codePoint) {
        const quorval::Utf8Character character = quorval::decodeUtf8At(text, at);
        if (character.length == 0) {
            return false;
        }
        codePoint = character.codePoint;
        at += character.length;
        return true;
    }

private:
    std::string_view text;
    std::size_t at = 0;
};

CCoord advanceOf(FT_Face face, const char* text) {
    long width = 0;  // 26.6
    FT_UInt previous = 0;
    CodePoints characters(text);
    for (char32_t codePoint = 0; characters.next(codePoint);) {
        const FT_UInt glyph = glyphOf(face, codePoint);
        if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
            width += kern.x;
        }
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) {
            width += face->glyph->advance.x;
        }
        previous = glyph;
    }
    return static_cast<CCoord>((width + 32) >> 6);
}

}  // namespace

// This leaves the face sized for 12, which disturbs nobody: the other functions size it again
// under the lock.
bool textAvailable() {
    std::lock_guard<std::mutex> guard(FreeTypeFonts::instance().lock());
    return FreeTypeFonts::instance().face(12, false) != nullptr;
}

TextMetrics fontMetrics(long fontSize, long fontStyle) {
    std::lock_guard<std::mutex> guard(FreeTypeFonts::instance().lock());
    const SizedFace sized = sizedFace(fontSize, fontStyle);
    return {sized.ascent, sized.descent};
}

CCoord measureText(const char* text, long fontSize, long fontStyle) {
    if (text == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(FreeTypeFonts::instance().lock());
    const SizedFace sized = sizedFace(fontSize, fontStyle);
    return sized.face == nullptr ? 0 : advanceOf(sized.face, text);
}

void renderText(PixelSurface& surface, const CRect& rect, const CRect& clip, const char* text, long fontSize,
                long fontStyle, CColor color, CHoriTxtAlign align) {
    if (text == nullptr || *text == 0 || rect.isEmpty()) {
        return;
    }
    std::lock_guard<std::mutex> guard(FreeTypeFonts::instance().lock());
    const SizedFace sized = sizedFace(fontSize, fontStyle);
    if (sized.face == nullptr) {
        return;
    }
    FT_Face face = sized.face;
    CRect limit = rect;
    limit.bound(clip).bound(surface.bounds());
    if (limit.isEmpty()) {
        return;
    }
    const CCoord textWidth = advanceOf(face, text);
    CCoord penX = rect.left + 1;
    if (align == kCenterText) {
        penX = rect.left + (rect.width() - textWidth) / 2;
    } else if (align == kRightText) {
        penX = rect.right - 1 - textWidth;
    }
    const CCoord cell = sized.ascent + sized.descent;
    const CCoord baseline = rect.top + (rect.height() - cell) / 2 + sized.ascent;

    long pen = static_cast<long>(penX) * 64;  // 26.6
    FT_UInt previous = 0;
    CodePoints characters(text);
    for (char32_t codePoint = 0; characters.next(codePoint);) {
        const FT_UInt glyph = glyphOf(face, codePoint);
        if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
            pen += kern.x;
        }
        previous = glyph;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const CCoord originX = static_cast<CCoord>((pen + 32) >> 6) + slot->bitmap_left;
        const CCoord originY = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* coverage = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const CPoint at{originX + static_cast<CCoord>(column), originY + static_cast<CCoord>(row)};
                if (limit.pointInside(at)) {
                    surface.blend(at.x, at.y, color, coverage[column]);
                }
            }
        }
        pen += slot->advance.x;
    }
}

}  // namespace VSTGUI
