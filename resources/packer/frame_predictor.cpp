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

void appendCount(std::vector<std::uint8_t>& out, std::size_t count) {
    while (count >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(count | 0x80));
        count >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(count));
}

// The row's differences as runs of unchanged pixels and of pixels told byte by byte.
void appendRuns(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& differences) {
    const std::size_t width = differences.size() / 3;
    const auto unchanged = [&](std::size_t x) {
        return differences[x * 3] == 0 && differences[x * 3 + 1] == 0 && differences[x * 3 + 2] == 0;
    };
    std::size_t x = 0;
    while (x < width) {
        std::size_t same = 0;
        while (x + same < width && unchanged(x + same)) {
            ++same;
        }
        std::size_t told = 0;
        while (x + same + told < width && !unchanged(x + same + told)) {
            ++told;
        }
        appendCount(out, same);
        appendCount(out, told);
        const auto first = differences.begin() + static_cast<std::ptrdiff_t>((x + same) * 3);
        out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(told * 3));
        x += same + told;
    }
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
        appendRuns(out, best);
    }
    return out;
}
