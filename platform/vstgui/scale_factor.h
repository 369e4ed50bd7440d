// The editor's sizes and how panel pixels map onto window pixels at each.
// Everything in the editor is laid out in panel pixels (the 100 % size);
// at 150 % and 200 % a panel coordinate x lies at window pixel
// floor(x * percent / 100 + 1/2), so a rectangle covers the window pixels
// from its left edge's image up to (not including) its right edge's image.
// The artwork generator crops its bitmaps by the same rule, so every bitmap
// fills its control's rectangle at every size exactly.
#pragma once

#include "platform/vstgui/cgeometry.h"

namespace VSTGUI {

inline constexpr int kEditorSizes[] = {100, 150, 200};

// The nearest of kEditorSizes to a scale factor (1.0, 1.5, 2.0 ...), halves
// going to the larger size; 100 for anything not positive or not finite.
constexpr int editorSizeForFactor(double factor) {
    if (!(factor >= 1.25)) {
        return 100;
    }
    return factor < 1.75 ? 150 : 200;
}

constexpr bool isEditorSize(int percent) { return percent == 100 || percent == 150 || percent == 200; }

class ScaleFactor {
public:
    constexpr ScaleFactor() = default;
    // Any percentage above 0; others count as 100.
    constexpr explicit ScaleFactor(int percent) : value(percent > 0 ? percent : 100) {}

    constexpr int percent() const { return value; }
    constexpr bool isIdentity() const { return value == 100; }
    constexpr double factor() const { return value / 100.0; }

    // Panel pixels to window pixels.
    constexpr CCoord toWindow(CCoord x) const {
        return static_cast<CCoord>(floorDivide(static_cast<long long>(x) * value + 50, 100));
    }
    constexpr CPoint toWindow(const CPoint& p) const { return {toWindow(p.x), toWindow(p.y)}; }
    constexpr CRect toWindow(const CRect& r) const {
        return {toWindow(r.left), toWindow(r.top), toWindow(r.right), toWindow(r.bottom)};
    }
    // Window pixels to the panel pixel whose image holds them.
    constexpr CCoord toPanel(CCoord x) const {
        return static_cast<CCoord>(floorDivide(static_cast<long long>(x) * 100 + 49, value));
    }
    constexpr CPoint toPanel(const CPoint& p) const { return {toPanel(p.x), toPanel(p.y)}; }
    // The smallest panel rectangle whose image covers the window rectangle.
    constexpr CRect toPanelCovering(const CRect& r) const {
        return {toPanel(r.left), toPanel(r.top), toPanel(r.right - 1) + 1, toPanel(r.bottom - 1) + 1};
    }
    // A length such as a pen width or a font size, at least 1.
    constexpr CCoord scaleLength(CCoord length) const {
        const CCoord scaled = toWindow(length);
        return scaled < 1 ? 1 : scaled;
    }

    constexpr bool operator==(const ScaleFactor&) const = default;

private:
    static constexpr long long floorDivide(long long a, long long b) {
        const long long q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    }

    int value = 100;
};

}  // namespace VSTGUI
