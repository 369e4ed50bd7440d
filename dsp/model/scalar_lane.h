#pragma once

// One double as a lane: the model's formulas are written over lane types, so
// that the kernel sets can run the very same expressions two or four lanes
// wide (lanes.h); this is the one-lane type the model itself runs. Every
// operation is the plain IEEE one.

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace quorval_lanes {
namespace {

struct Scalar {
    double v;
    static constexpr int kWidth = 1;
    using Mask = bool;
    static Scalar fill(double c) { return {c}; }
    static Scalar load(const double* p) { return {*p}; }
    void store(double* p) const { *p = v; }
};
inline Scalar operator+(Scalar a, Scalar b) { return {a.v + b.v}; }
inline Scalar operator-(Scalar a, Scalar b) { return {a.v - b.v}; }
inline Scalar operator*(Scalar a, Scalar b) { return {a.v * b.v}; }
inline Scalar operator/(Scalar a, Scalar b) { return {a.v / b.v}; }
inline Scalar operator-(Scalar a) { return {-a.v}; }
inline bool operator<(Scalar a, Scalar b) { return a.v < b.v; }
inline bool operator>(Scalar a, Scalar b) { return a.v > b.v; }
inline bool operator>=(Scalar a, Scalar b) { return a.v >= b.v; }
inline Scalar select(bool m, Scalar a, Scalar b) { return m ? a : b; }
// a > b ? a : b and a < b ? a : b, lane by lane, as the processor's max and
// min instructions compare (a NaN in either gives b).
inline Scalar maxOf(Scalar a, Scalar b) { return a.v > b.v ? a : b; }
inline Scalar minOf(Scalar a, Scalar b) { return a.v < b.v ? a : b; }
inline bool anyOf(bool m) { return m; }
inline bool allOf(bool m) { return m; }
inline Scalar sqrt(Scalar a) { return {_mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(a.v)))}; }
inline Scalar abs(Scalar a) {
    std::uint64_t bits;
    std::memcpy(&bits, &a.v, sizeof bits);
    bits &= ~(std::uint64_t{1} << 63);
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return {r};
}
// The sign bit of s on the magnitude of m (m has no sign bit of its own).
inline Scalar withSignOf(Scalar m, Scalar s) {
    std::uint64_t bm, bs;
    std::memcpy(&bm, &m.v, sizeof bm);
    std::memcpy(&bs, &s.v, sizeof bs);
    bm |= bs & (std::uint64_t{1} << 63);
    double r;
    std::memcpy(&r, &bm, sizeof r);
    return {r};
}
// 2^k for an integral k in -1022..1023 held as a double.
inline Scalar powerOfTwo(Scalar k) {
    const double biased = k.v + (4503599627370496.0 + 1023.0);  // k + 1023 in the low mantissa bits
    std::uint64_t bits;
    std::memcpy(&bits, &biased, sizeof bits);
    bits <<= 52;
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return {r};
}

// The power of two at the bottom of a's binade (|a| normal), as a double.
inline Scalar binade(Scalar a) {
    std::uint64_t bits;
    std::memcpy(&bits, &a.v, sizeof bits);
    bits &= std::uint64_t{0x7FF} << 52;
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return {r};
}
inline bool either(bool a, bool b) { return a || b; }
inline bool equal(Scalar a, Scalar b) { return a.v == b.v; }
// a / divisor, correctly rounded; reciprocal is 1 / divisor rounded to nearest.
inline Scalar quotient(Scalar a, Scalar divisor, Scalar) { return a / divisor; }
inline Scalar mulAdd(Scalar a, Scalar b, Scalar c) { return {a.v * b.v + c.v}; }
inline Scalar mulSub(Scalar a, Scalar b, Scalar c) { return {a.v * b.v - c.v}; }

}  // namespace
}  // namespace quorval_lanes
