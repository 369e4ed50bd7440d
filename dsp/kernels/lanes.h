#pragma once

// Double-precision lanes for the block passes: one value (Scalar), two (SSE2,
// the x86-64 baseline), four (AVX2) or eight (AVX-512), the wider ones only in
// a translation unit built for them. Every operation is the plain IEEE one,
// lane by lane, so a formula gives the same bits whatever the width; that is
// what lets the per-sample calls (detectorStep, gainCurve, valve) and the
// block passes agree exactly on every recursion. The exceptions are mulAdd
// and mulSub (a * b + c, a * b - c): fused, with one rounding, in the AVX2
// lanes built with FMA and in the AVX-512 lanes; the gain curves and the
// Valve use them, the detector's recursions never.
//
// The types live in an unnamed namespace: each translation unit gets its own
// copies, compiled for its own instruction set, so the linker can never pair
// an AVX2 body with a baseline caller.

#include <emmintrin.h>

#include "dsp/model/scalar_lane.h"
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace quorval_lanes {
namespace {

struct Sse2 {
    __m128d v;
    static constexpr int kWidth = 2;
    struct Mask {
        __m128d m;
    };
    static Sse2 fill(double c) { return {_mm_set1_pd(c)}; }
    static Sse2 load(const double* p) { return {_mm_loadu_pd(p)}; }
    void store(double* p) const { _mm_storeu_pd(p, v); }
};
inline Sse2 operator+(Sse2 a, Sse2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline Sse2 operator-(Sse2 a, Sse2 b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Sse2 operator*(Sse2 a, Sse2 b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Sse2 operator/(Sse2 a, Sse2 b) { return {_mm_div_pd(a.v, b.v)}; }
inline Sse2 operator-(Sse2 a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
inline Sse2::Mask operator<(Sse2 a, Sse2 b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline Sse2::Mask operator>(Sse2 a, Sse2 b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
inline Sse2::Mask operator>=(Sse2 a, Sse2 b) { return {_mm_cmpge_pd(a.v, b.v)}; }
inline Sse2 select(Sse2::Mask m, Sse2 a, Sse2 b) { return {_mm_or_pd(_mm_and_pd(m.m, a.v), _mm_andnot_pd(m.m, b.v))}; }
inline Sse2 maxOf(Sse2 a, Sse2 b) { return {_mm_max_pd(a.v, b.v)}; }
inline Sse2 minOf(Sse2 a, Sse2 b) { return {_mm_min_pd(a.v, b.v)}; }
inline bool anyOf(Sse2::Mask m) { return _mm_movemask_pd(m.m) != 0; }
inline bool allOf(Sse2::Mask m) { return _mm_movemask_pd(m.m) == 3; }
inline Sse2 sqrt(Sse2 a) { return {_mm_sqrt_pd(a.v)}; }
inline Sse2 abs(Sse2 a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
inline Sse2 withSignOf(Sse2 m, Sse2 s) { return {_mm_or_pd(m.v, _mm_and_pd(s.v, _mm_set1_pd(-0.0)))}; }
inline Sse2 powerOfTwo(Sse2 k) {
    const __m128d biased = _mm_add_pd(k.v, _mm_set1_pd(4503599627370496.0 + 1023.0));
    return {_mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(biased), 52))};
}

inline Sse2 binade(Sse2 a) { return {_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FF0000000000000LL)))}; }
inline Sse2::Mask either(Sse2::Mask a, Sse2::Mask b) { return {_mm_or_pd(a.m, b.m)}; }
inline Sse2::Mask equal(Sse2 a, Sse2 b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
inline Sse2 quotient(Sse2 a, Sse2 divisor, Sse2) { return a / divisor; }
inline Sse2 mulAdd(Sse2 a, Sse2 b, Sse2 c) { return a * b + c; }
inline Sse2 mulSub(Sse2 a, Sse2 b, Sse2 c) { return a * b - c; }

// One double in the low lane of a vector register, for the envelope's
// chain. Built with AVX, GCC copies a plain double from register to register
// with vmovsd r, r, r: a merge that adds a cycle to the chain at every copy,
// while a vector register is copied with vmovapd, which the processor does
// at rename. Where attack and release join, the envelope's history is moved
// into place by such copies; held in vector registers they cost nothing. The
// operations are the plain IEEE ones on the low lane. Only where the chain's
// state stays in registers: as members of an object that also holds arrays
// (the envelope with its terms made ahead, the meter's run before its terms
// moved out) GCC kept these in memory, where it keeps plain doubles in
// registers.
struct ChainScalar {
    __m128d v;
    static ChainScalar fill(double c) { return {_mm_set_sd(c)}; }
    static ChainScalar load(const double* p) { return {_mm_load_sd(p)}; }
    void store(double* p) const { _mm_store_sd(p, v); }
};
inline double valueOf(ChainScalar a) { return _mm_cvtsd_f64(a.v); }
inline ChainScalar operator+(ChainScalar a, ChainScalar b) { return {_mm_add_sd(a.v, b.v)}; }
inline ChainScalar operator-(ChainScalar a, ChainScalar b) { return {_mm_sub_sd(a.v, b.v)}; }
inline ChainScalar operator*(ChainScalar a, ChainScalar b) { return {_mm_mul_sd(a.v, b.v)}; }
inline ChainScalar operator-(ChainScalar a) { return {_mm_xor_pd(a.v, _mm_set_sd(-0.0))}; }
// Compared in the vector register too: taken out as a double for the compare,
// the level was copied with vmovsd on the way to every attack test.
inline bool operator>(ChainScalar a, ChainScalar b) { return _mm_comigt_sd(a.v, b.v) != 0; }
// a < floor ? floor : a, as maxsd gives it with the floor first (a NaN stays).
inline ChainScalar atLeast(ChainScalar a, ChainScalar floor) { return {_mm_max_sd(floor.v, a.v)}; }

// The chains' values as plain doubles or as ChainScalar, alike.
template <typename C>
inline C chainFill(double c) {
    return C::fill(c);
}
template <>
inline double chainFill<double>(double c) {
    return c;
}
template <typename C>
inline C chainLoad(const double* p) {
    return C::load(p);
}
template <>
inline double chainLoad<double>(const double* p) {
    return *p;
}
inline void chainStore(ChainScalar a, double* p) { a.store(p); }
inline void chainStore(double a, double* p) { *p = a; }
inline double valueOf(double a) { return a; }
inline double atLeast(double a, double floor) { return a < floor ? floor : a; }

#if defined(__AVX2__)
struct Avx2 {
    __m256d v;
    static constexpr int kWidth = 4;
    struct Mask {
#if defined(__AVX512VL__)
        __mmask8 m;
#else
        __m256d m;
#endif
    };
    static Avx2 fill(double c) { return {_mm256_set1_pd(c)}; }
    static Avx2 load(const double* p) { return {_mm256_loadu_pd(p)}; }
    void store(double* p) const { _mm256_storeu_pd(p, v); }
};
inline Avx2 operator+(Avx2 a, Avx2 b) { return {_mm256_add_pd(a.v, b.v)}; }
inline Avx2 operator-(Avx2 a, Avx2 b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline Avx2 operator*(Avx2 a, Avx2 b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline Avx2 operator/(Avx2 a, Avx2 b) { return {_mm256_div_pd(a.v, b.v)}; }
inline Avx2 operator-(Avx2 a) { return {_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))}; }
#if defined(__AVX512VL__)
// With AVX-512VL the comparisons write mask registers, computed beside the
// floating-point units rather than on them.
inline Avx2::Mask operator<(Avx2 a, Avx2 b) { return {_mm256_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline Avx2::Mask operator>(Avx2 a, Avx2 b) { return {_mm256_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline Avx2::Mask operator>=(Avx2 a, Avx2 b) { return {_mm256_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)}; }
inline Avx2 select(Avx2::Mask m, Avx2 a, Avx2 b) { return {_mm256_mask_blend_pd(m.m, b.v, a.v)}; }
inline bool anyOf(Avx2::Mask m) { return (m.m & 15) != 0; }
inline bool allOf(Avx2::Mask m) { return (m.m & 15) == 15; }
inline Avx2::Mask either(Avx2::Mask a, Avx2::Mask b) { return {static_cast<__mmask8>(a.m | b.m)}; }
inline Avx2::Mask equal(Avx2 a, Avx2 b) { return {_mm256_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
#else
inline Avx2::Mask operator<(Avx2 a, Avx2 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline Avx2::Mask operator>(Avx2 a, Avx2 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
inline Avx2::Mask operator>=(Avx2 a, Avx2 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
inline Avx2 select(Avx2::Mask m, Avx2 a, Avx2 b) { return {_mm256_blendv_pd(b.v, a.v, m.m)}; }
inline bool anyOf(Avx2::Mask m) { return _mm256_movemask_pd(m.m) != 0; }
inline bool allOf(Avx2::Mask m) { return _mm256_movemask_pd(m.m) == 15; }
inline Avx2::Mask either(Avx2::Mask a, Avx2::Mask b) { return {_mm256_or_pd(a.m, b.m)}; }
inline Avx2::Mask equal(Avx2 a, Avx2 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
#endif
inline Avx2 maxOf(Avx2 a, Avx2 b) { return {_mm256_max_pd(a.v, b.v)}; }
inline Avx2 minOf(Avx2 a, Avx2 b) { return {_mm256_min_pd(a.v, b.v)}; }
inline Avx2 sqrt(Avx2 a) { return {_mm256_sqrt_pd(a.v)}; }
inline Avx2 abs(Avx2 a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }
inline Avx2 withSignOf(Avx2 m, Avx2 s) { return {_mm256_or_pd(m.v, _mm256_and_pd(s.v, _mm256_set1_pd(-0.0)))}; }
inline Avx2 powerOfTwo(Avx2 k) {
    const __m256d biased = _mm256_add_pd(k.v, _mm256_set1_pd(4503599627370496.0 + 1023.0));
    return {_mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(biased), 52))};
}
inline Avx2 binade(Avx2 a) {
    return {_mm256_and_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000LL)))};
}
#if defined(__FMA__)
// a / divisor without the divider: the product by the rounded reciprocal is
// within one unit in the last place, its remainder is exact in one fused
// multiply-add, and one more step of the remainder gives the correctly
// rounded quotient (Markstein), so the bits equal the division's for the
// normal, finite values the passes divide.
inline Avx2 quotient(Avx2 a, Avx2 divisor, Avx2 reciprocal) {
    const __m256d q = _mm256_mul_pd(a.v, reciprocal.v);
    const __m256d remainder = _mm256_fnmadd_pd(q, divisor.v, a.v);
    return {_mm256_fmadd_pd(remainder, reciprocal.v, q)};
}
// a * b + c and a * b - c with one rounding; only for values nothing feeds back from.
inline Avx2 mulAdd(Avx2 a, Avx2 b, Avx2 c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
inline Avx2 mulSub(Avx2 a, Avx2 b, Avx2 c) { return {_mm256_fmsub_pd(a.v, b.v, c.v)}; }
#else
inline Avx2 quotient(Avx2 a, Avx2 divisor, Avx2) { return a / divisor; }
inline Avx2 mulAdd(Avx2 a, Avx2 b, Avx2 c) { return a * b + c; }
inline Avx2 mulSub(Avx2 a, Avx2 b, Avx2 c) { return a * b - c; }
#endif
#endif

#if defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__FMA__)
// Eight lanes in one 512-bit register, for processors whose vector units are
// as wide (or which split them without slowing their clock): the same
// operations as Avx2, fused where Avx2 fuses, so both widths give the same
// bits lane by lane.
struct Avx512 {
    __m512d v;
    static constexpr int kWidth = 8;
    struct Mask {
        __mmask8 m;
    };
    // GCC 12's plain max, min, sqrt and shift read an uninitialized source
    // (and warn); their zero-masked forms with every lane set are the same
    // instructions.
    static constexpr __mmask8 kAll = 0xFF;
    static Avx512 fill(double c) { return {_mm512_set1_pd(c)}; }
    static Avx512 load(const double* p) { return {_mm512_loadu_pd(p)}; }
    void store(double* p) const { _mm512_storeu_pd(p, v); }
};
inline Avx512 operator+(Avx512 a, Avx512 b) { return {_mm512_add_pd(a.v, b.v)}; }
inline Avx512 operator-(Avx512 a, Avx512 b) { return {_mm512_sub_pd(a.v, b.v)}; }
inline Avx512 operator*(Avx512 a, Avx512 b) { return {_mm512_mul_pd(a.v, b.v)}; }
inline Avx512 operator/(Avx512 a, Avx512 b) { return {_mm512_div_pd(a.v, b.v)}; }
inline Avx512 operator-(Avx512 a) { return {_mm512_xor_pd(a.v, _mm512_set1_pd(-0.0))}; }
inline Avx512::Mask operator<(Avx512 a, Avx512 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline Avx512::Mask operator>(Avx512 a, Avx512 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline Avx512::Mask operator>=(Avx512 a, Avx512 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)}; }
inline Avx512 select(Avx512::Mask m, Avx512 a, Avx512 b) { return {_mm512_mask_blend_pd(m.m, b.v, a.v)}; }
inline bool anyOf(Avx512::Mask m) { return m.m != 0; }
inline bool allOf(Avx512::Mask m) { return m.m == 0xFF; }
inline Avx512::Mask either(Avx512::Mask a, Avx512::Mask b) { return {static_cast<__mmask8>(a.m | b.m)}; }
inline Avx512::Mask equal(Avx512 a, Avx512 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
// max and min as maxpd and minpd: the second operand where either is NaN
// (the intrinsics' order), as the narrower lanes do.
inline Avx512 maxOf(Avx512 a, Avx512 b) { return {_mm512_maskz_max_pd(Avx512::kAll, a.v, b.v)}; }
inline Avx512 minOf(Avx512 a, Avx512 b) { return {_mm512_maskz_min_pd(Avx512::kAll, a.v, b.v)}; }
inline Avx512 sqrt(Avx512 a) { return {_mm512_maskz_sqrt_pd(Avx512::kAll, a.v)}; }
inline Avx512 abs(Avx512 a) { return {_mm512_andnot_pd(_mm512_set1_pd(-0.0), a.v)}; }
inline Avx512 withSignOf(Avx512 m, Avx512 s) { return {_mm512_or_pd(m.v, _mm512_and_pd(s.v, _mm512_set1_pd(-0.0)))}; }
inline Avx512 powerOfTwo(Avx512 k) {
    const __m512d biased = _mm512_add_pd(k.v, _mm512_set1_pd(4503599627370496.0 + 1023.0));
    return {_mm512_castsi512_pd(_mm512_maskz_slli_epi64(Avx512::kAll, _mm512_castpd_si512(biased), 52))};
}
inline Avx512 binade(Avx512 a) {
    return {_mm512_and_pd(a.v, _mm512_castsi512_pd(_mm512_set1_epi64(0x7FF0000000000000LL)))};
}
// As Avx2's: the correctly rounded quotient without the divider.
inline Avx512 quotient(Avx512 a, Avx512 divisor, Avx512 reciprocal) {
    const __m512d q = _mm512_mul_pd(a.v, reciprocal.v);
    const __m512d remainder = _mm512_fnmadd_pd(q, divisor.v, a.v);
    return {_mm512_fmadd_pd(remainder, reciprocal.v, q)};
}
inline Avx512 mulAdd(Avx512 a, Avx512 b, Avx512 c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
inline Avx512 mulSub(Avx512 a, Avx512 b, Avx512 c) { return {_mm512_fmsub_pd(a.v, b.v, c.v)}; }
#endif

}  // namespace
}  // namespace quorval_lanes
