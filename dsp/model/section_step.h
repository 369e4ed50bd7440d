#pragma once

// One step of a second-order section, written once over the lane types: the
// filter sections (CBiquad::tick), the input pass's sections side by side,
// the meter and the cell's envelope all evaluate it in this order.

namespace quorval_lanes {
namespace {

// The output of a step on input u (the bias included) from the history.
template <typename V>
[[gnu::always_inline]] inline V sectionOutput(V b0, V b1, V b2, V a1, V a2, V u, V x1, V x2, V y1, V y2) {
    return b0 * u + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
}

// A section's history and bias in lanes, stepped by tick() as CBiquad steps:
// the bias flips, enters the input and the stored output.
template <typename V>
struct SectionHistory {
    V x1, x2, y1, y2, bias;

    [[gnu::always_inline]] inline V tick(V b0, V b1, V b2, V a1, V a2, V x) {
        bias = -bias;
        return step(b0, b1, b2, a1, a2, x + bias);
    }

    // One step on u (the bias already in it) with the bias as it stands.
    [[gnu::always_inline]] inline V step(V b0, V b1, V b2, V a1, V a2, V u) {
        const V y = sectionOutput(b0, b1, b2, a1, a2, u, x1, x2, y1, y2);
        x2 = x1;
        x1 = u;
        y2 = y1;
        y1 = y + bias;
        return y;
    }
};

}  // namespace
}  // namespace quorval_lanes
