// The picture of the host's inline display: a small horizontal bar of the
// gain reduction, drawn by our pixel core. Not for the audio thread (it
// allocates when the size changes).
#pragma once

#include "lv2/inline_display_api.h"
#include "platform/vstgui/pixel_surface.h"

#include <cstdint>

namespace quorval::lv2 {

class GainReductionBar {
public:
    // The bar's scale: 0 dB at the left edge, this at the right.
    static constexpr double kFullScaleDecibels = 20.0;
    static constexpr int kHeight = 12;

    // Draws `decibels` of reduction `width` pixels wide and at most
    // `maxHeight` high; null when either is 0. The image lives until the
    // next render or the bar's end.
    InlineDisplayImage* render(std::uint32_t width, std::uint32_t maxHeight, double decibels);

    // Pixels of the bar's lit part for a width.
    static int litWidth(int width, double decibels);

private:
    VSTGUI::PixelSurface surface;
    InlineDisplayImage image{};
};

}  // namespace quorval::lv2
