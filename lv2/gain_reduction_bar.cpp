#include "lv2/gain_reduction_bar.h"

#include <algorithm>
#include <cmath>

namespace quorval::lv2 {

namespace {
// Wider strips than this are drawn no wider: a mixer strip is a few hundred
// pixels, and a bogus width must not make the host wait for gigabytes.
constexpr std::uint32_t kLargestWidth = 4096;

const VSTGUI::CColor kBackground{24, 24, 24, 255};
const VSTGUI::CColor kTick{70, 70, 70, 255};
const VSTGUI::CColor kLit{236, 160, 40, 255};
}  // namespace

int GainReductionBar::litWidth(int width, double decibels) {
    if (!(decibels > 0.0)) {
        return 0;
    }
    const double share = std::min(decibels / kFullScaleDecibels, 1.0);
    return static_cast<int>(std::lround(share * width));
}

InlineDisplayImage* GainReductionBar::render(std::uint32_t width, std::uint32_t maxHeight, double decibels) {
    if (width == 0 || maxHeight == 0) {
        return nullptr;
    }
    const auto w = static_cast<VSTGUI::CCoord>(std::min(width, kLargestWidth));
    const auto h = static_cast<VSTGUI::CCoord>(std::min<std::uint32_t>(maxHeight, kHeight));
    if (surface.width() != w || surface.height() != h) {
        surface = VSTGUI::PixelSurface(w, h, kBackground);
    } else {
        surface.fill(surface.bounds(), kBackground);
    }
    // A tick every 5 dB, under the lit part.
    for (int db = 5; db < static_cast<int>(kFullScaleDecibels); db += 5) {
        const VSTGUI::CCoord x = litWidth(static_cast<int>(w), db);
        surface.fill(VSTGUI::CRect(x, 0, x + 1, h), kTick);
    }
    surface.fill(VSTGUI::CRect(0, 1, litWidth(static_cast<int>(w), decibels), h - 1), kLit);

    // Every colour is opaque, so the pixels are already premultiplied.
    image.data = reinterpret_cast<unsigned char*>(surface.row(0));
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.stride = static_cast<int>(w) * 4;
    return &image;
}

}  // namespace quorval::lv2
