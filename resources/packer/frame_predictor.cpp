#include "resources/packer/frame_predictor.h"

#include <algorithm>
#include <cstring>

#include "resources/packed_bitmap_format.h"

namespace {

// Blue - green, green, red - green: on the grey plate the outer two are near 0.
std::vector<std::uint8_t> withoutGreen(const std::uint8_t* bgr, std::size_t pixels) {
    std::vector<std::uint8_t> out(bgr, bgr + pixels * 3);
    for (std::size_t i = 0; i < out.size(); i += 3) {
        out[i] = static_cast<std::uint8_t>(out[i] - out[i + 1]);
        out[i + 2] = static_cast<std::uint8_t>(out[i + 2] - out[i + 1]);
    }
    return out;
}

}  // namespace

std::optional<BasePlace> findFirstFrameOn(const BgrPicture& picture, int frameHeight, const BgrPicture& base) {
    if (picture.width > base.width || frameHeight > base.height) {
        return std::nullopt;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y + frameHeight <= base.height; ++y) {
        for (int x = 0; x + picture.width <= base.width; ++x) {
            bool same = true;
            for (int row = 0; row < frameHeight && same; ++row) {
                same =
                    std::memcmp(picture.row(row), base.row(y + row) + static_cast<std::size_t>(x) * 3, rowBytes) == 0;
            }
            if (same) {
                return BasePlace{&base, x, y};
            }
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> predictedRows(const BgrPicture& picture, int frameHeight,
                                        const std::optional<BasePlace>& base) {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    const std::vector<std::uint8_t> values = withoutGreen(picture.bytes.data(), picture.bytes.size() / 3);
    std::vector<std::uint8_t> baseValues;
    if (base) {
        baseValues = withoutGreen(base->base->bytes.data(), base->base->bytes.size() / 3);
    }
    const auto valueRow = [&](int y) { return values.data() + static_cast<std::size_t>(y) * rowBytes; };
    const auto baseRow = [&](int y) {
        return baseValues.data() +
               (static_cast<std::size_t>(base->y + y % frameHeight) * base->base->width + base->x) * 3;
    };

    std::vector<std::uint8_t> out;
    out.reserve(picture.height * (rowBytes + 1));
    std::vector<std::uint8_t> candidate(rowBytes);
    std::vector<std::uint8_t> best(rowBytes);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = valueRow(y);
        std::size_t bestNonZero = rowBytes + 1;
        unsigned char bestPredictor = packed_bitmap::kNoPrediction;
        const auto consider = [&](unsigned char predictor, const std::uint8_t* reference) {
            std::size_t nonZero = 0;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                candidate[i] = static_cast<std::uint8_t>(row[i] - (reference != nullptr ? reference[i] : 0));
                nonZero += candidate[i] != 0;
            }
            if (nonZero < bestNonZero) {
                bestNonZero = nonZero;
                bestPredictor = predictor;
                best.swap(candidate);
            }
        };
        consider(packed_bitmap::kNoPrediction, nullptr);
        if (base) {
            consider(packed_bitmap::kFromBase, baseRow(y));
        }
        const int framesBefore = std::min<int>(y / frameHeight, packed_bitmap::kMaxFramesBack);
        for (int back = 1; back <= framesBefore && bestNonZero > 0; ++back) {
            consider(static_cast<unsigned char>(back), valueRow(y - back * frameHeight));
        }
        out.push_back(bestPredictor);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}
