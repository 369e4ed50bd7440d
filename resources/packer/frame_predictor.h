// Turns a picture into the rows of a packed bitmap: for each row the
// predictor that leaves the fewest non-zero bytes, and the runs of what it leaves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "resources/packer/bmp_file.h"

struct BasePlace {
    const BgrPicture* base;
    int x;
    int y;
};

// Where the picture's first frame lies, pixel for pixel, on the base picture;
// nullopt when it lies nowhere there.
std::optional<BasePlace> findFirstFrameOn(const BgrPicture& picture, int frameHeight, const BgrPicture& base);

// The stream's bytes before deflate (see resources/packed_bitmap_format.h).
std::vector<std::uint8_t> predictedRows(const BgrPicture& picture, int frameHeight,
                                        const std::optional<BasePlace>& base);
