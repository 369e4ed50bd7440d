// GDI rendering: the text is drawn white on black into a 32-bit DIB with
// Arial at the requested cell height; the grey level becomes the coverage
// with which the font colour is blended into the surface.
#include "platform/vstgui/text_renderer.h"

#include <cstring>
#include <string>

#include "platform/os/utf8_text.h"
#include "platform/os/wide_text.h"

#include <windows.h>

namespace VSTGUI {

namespace {

HFONT makeFont(long fontSize, long fontStyle) {
    if (fontSize < 1) {
        fontSize = 1;
    }
    // A positive height asks for the cell height (ascent + descent).
    // DEFAULT_CHARSET: the font's glyphs of every script, and the system's
    // font linking for the ones Arial lacks.
    return CreateFontW(static_cast<int>(fontSize), 0, 0, 0, (fontStyle & kBoldFace) ? FW_BOLD : FW_NORMAL,
                       (fontStyle & kItalicFace) ? TRUE : FALSE, (fontStyle & kUnderlineFace) ? TRUE : FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, L"Arial");
}

// A memory device context for the length of a scope. Objects selected into it are swapped out by
// the functions below before it is deleted.
struct ScreenDc {
    HDC dc = CreateCompatibleDC(nullptr);
    ~ScreenDc() {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
};

}  // namespace

// GDI's font mapper substitutes another face when Arial is missing, so there is nothing to probe.
bool textAvailable() { return true; }

TextMetrics fontMetrics(long fontSize, long fontStyle) {
    ScreenDc memory;
    HFONT font = makeFont(fontSize, fontStyle);
    TextMetrics result;
    if (memory.dc != nullptr && font != nullptr) {
        HGDIOBJ old = SelectObject(memory.dc, font);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(memory.dc, &metrics)) {
            result.ascent = metrics.tmAscent;
            result.descent = metrics.tmDescent;
        }
        SelectObject(memory.dc, old);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
    return result;
}

CCoord measureText(const char* text, long fontSize, long fontStyle) {
    if (text == nullptr || *text == 0) {
        return 0;
    }
    ScreenDc memory;
    HFONT font = makeFont(fontSize, fontStyle);
    CCoord width = 0;
    if (memory.dc != nullptr && font != nullptr) {
        HGDIOBJ old = SelectObject(memory.dc, font);
        SIZE extent{};
        const std::wstring wide = quorval::widen(quorval::utf8ForDisplay(text));
        if (GetTextExtentPoint32W(memory.dc, wide.c_str(), static_cast<int>(wide.size()), &extent)) {
            width = extent.cx;
        }
        SelectObject(memory.dc, old);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
    return width;
}

void renderText(PixelSurface& surface, const CRect& rect, const CRect& clip, const char* text, long fontSize,
                long fontStyle, CColor color, CHoriTxtAlign align) {
    if (text == nullptr || *text == 0 || rect.isEmpty()) {
        return;
    }
    CRect limit = rect;
    limit.bound(clip).bound(surface.bounds());
    if (limit.isEmpty()) {
        return;
    }
    const int width = rect.width();
    const int height = rect.height();
    ScreenDc memory;
    if (memory.dc == nullptr) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HFONT font = makeFont(fontSize, fontStyle);
    if (dib == nullptr || bits == nullptr || font == nullptr) {
        if (dib != nullptr) {
            DeleteObject(dib);
        }
        if (font != nullptr) {
            DeleteObject(font);
        }
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory.dc, dib);
    HGDIOBJ oldFont = SelectObject(memory.dc, font);
    std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
    SetBkMode(memory.dc, TRANSPARENT);
    SetTextColor(memory.dc, RGB(255, 255, 255));
    RECT box{1, 0, width - 1, height};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    format |= align == kLeftText ? DT_LEFT : align == kRightText ? DT_RIGHT : DT_CENTER;
    if (align == kCenterText) {
        box.left = 0;
        box.right = width;
    }
    const std::wstring wide = quorval::widen(quorval::utf8ForDisplay(text));
    DrawTextW(memory.dc, wide.c_str(), static_cast<int>(wide.size()), &box, format);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const unsigned coverage = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
            const CPoint at{rect.left + x, rect.top + y};
            if (coverage != 0 && limit.pointInside(at)) {
                surface.blend(at.x, at.y, color, coverage);
            }
        }
    }
    SelectObject(memory.dc, oldFont);
    SelectObject(memory.dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(dib);
}

}  // namespace VSTGUI
