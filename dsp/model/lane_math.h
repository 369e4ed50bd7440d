#pragma once

// Sine, cosine, arctangent and hyperbolic tangent for the lane types of
// lanes.h, written once for every width, with no table. The sine and cosine
// have no fused multiply-add and give the same bits in one lane or four; the
// arctangent's and tanh's polynomials take mulAdd, fused where the lanes can.
//
// sin and cos serve the cell filter's per-sample redesign. Its poles sit so
// close to 1 that its DC gain, and so the envelope, follows the last bit of
// every coefficient; they must therefore be the very doubles the standard
// library gives. Our polynomials round to the nearest double except when the
// true value lies within about x^2 units in the last place of a midpoint
// between two doubles; the standard library is known to return the nearest
// double except within about 0.4 x^2 units of a midpoint. So sinCosSmall also
// flags the lanes near a midpoint (a few in a thousand), for which the caller
// asks the standard library, and its other lanes equal the library's. atan and
// tanh feed only the gain curve and the Valve, from which nothing feeds back;
// about one unit in the last place is plenty there.

#include <type_traits>

#include "dsp/model/scalar_lane.h"

namespace quorval_lanes {
namespace {

// Widest argument the sin/cos polynomials are used for.
constexpr double kSinCosLimit = 0.25;

// Below this every lane of a group takes the shorter series.
constexpr double kSinCosShortLimit = 0.01;

// The Taylor series of (sin x - x) / x^3 and (cos x - 1) / x^2 in z = x^2.
constexpr double kSinSeries[] = {-1.0 / 6.0,     1.0 / 120.0,       -1.0 / 5040.0,
                                 1.0 / 362880.0, -1.0 / 39916800.0, 1.0 / 6227020800.0};
constexpr double kCosSeries[] = {-0.5, 1.0 / 24.0, -1.0 / 720.0, 1.0 / 40320.0, -1.0 / 3628800.0, 1.0 / 479001600.0};

// The spacing of doubles in [1, 2) and in [0.5, 1).
constexpr double kUnitInOne = 2.220446049250313e-16;
constexpr double kUnitBelowOne = kUnitInOne / 2.0;
// How near a rounding midpoint (in units in the last place, besides 2 z)
// sinCosSmall still trusts its own result.
constexpr double kMidpointMargin = 2e-5;

// c[k] + c[k + 1] z, the pairs of Estrin's scheme for the series above.
template <typename V>
[[gnu::always_inline]] inline V termPair(const double* c, int k, V z) {
    return V::fill(c[k]) + V::fill(c[k + 1]) * z;
}

// sin x and cos x for 0 < x <= kSinCosLimit (Taylor series; the terms left out
// are below 1e-20 relative there, and with the four terms of each series used
// up to kSinCosShortLimit below 1e-26). Returns the lanes whose result may differ
// from the standard library's: too near a rounding midpoint, or a power of two.
template <typename V>
inline auto sinCosSmall(V x, V& s, V& c) {
    const V z = x * x;
    const V z2 = z * z;
    // Estrin's scheme: pairs of terms, then pairs of pairs.
    V ps, pc;
    if (!anyOf(x > V::fill(kSinCosShortLimit))) {
        ps = termPair(kSinSeries, 0, z) + termPair(kSinSeries, 2, z) * z2;
        pc = termPair(kCosSeries, 0, z) + termPair(kCosSeries, 2, z) * z2;
    } else {
        const V z4 = z2 * z2;
        ps = termPair(kSinSeries, 0, z) + (termPair(kSinSeries, 2, z) * z2 + termPair(kSinSeries, 4, z) * z4);
        pc = termPair(kCosSeries, 0, z) + (termPair(kCosSeries, 2, z) * z2 + termPair(kCosSeries, 4, z) * z4);
    }
    const V ts = x * (z * ps);
    s = x + ts;
    const V tc = z * pc;
    const V one = V::fill(1.0);
    c = one + tc;

    // The exact rounding errors of the two final additions (|x| > |ts| and
    // 1 > |tc|), against half a unit in the last place less the margin.
    const V margin = V::fill(2.0) * z + V::fill(kMidpointMargin);
    const V half = V::fill(0.5);
    const V sinError = abs((x - s) + ts);
    const V sinUnit = binade(s) * V::fill(kUnitInOne);
    const V cosError = abs((one - c) + tc);
    const V cosUnit = V::fill(kUnitBelowOne);  // c in [0.5, 1)
    return either(either(sinError >= (half - margin) * sinUnit, cosError >= (half - margin) * cosUnit),
                  either(equal(s, binade(s)), equal(c, one)));
}

template <typename V>
inline V hornerOf(const double* coefficients, int count, V w) {
    V r = V::fill(coefficients[count - 1]);
    for (int i = count - 2; i >= 0; --i)
        r = r * w + V::fill(coefficients[i]);
    return r;
}

// atan z ~ z P(z^2) / Q(z^2) for |z| <= tan(pi/8): a convergent of the
// continued fraction of atan, 1e-18 relative at the end of the range.
constexpr double kAtanP[] = {1.0,
                             2.7866666666666666,
                             2.8904347826086956,
                             1.3693416149068323,
                             0.28994079401402056,
                             0.02213105421074192,
                             0.0002685815488923002};
constexpr double kAtanQ[] = {
    1.0, 3.12, 3.7304347826086954, 2.1316770186335403, 0.5890160183066362, 0.0692960021537219, 0.0023098667384573966};

// The arctangent's range reduction: its ends and the offsets of the reduced
// ranges, pi/2 and pi/4 each in a high and a low part.
constexpr double kTanEighthPi = 0.41421356237309503;
constexpr double kTanThreeEighthsPi = 2.414213562373095;
struct SplitDouble {
    double high, low;  // high near the value, low what it misses
};
constexpr SplitDouble kHalfPi = {1.5707963267948966, 6.123233995736766e-17};
constexpr SplitDouble kQuarterPi = {0.7853981633974483, 3.061616997868383e-17};

template <typename V>
inline V atan(V x) {
    const V t = abs(x);
    const auto middle = t > V::fill(kTanEighthPi);
    if (!anyOf(middle)) {
        // Every lane already small: no reduction needed.
        const V w = t * t;
        return withSignOf(t * hornerOf(kAtanP, 7, w) / hornerOf(kAtanQ, 7, w), x);
    }
    // atan t = pi/4 + atan((t - 1) / (t + 1)) in the middle, pi/2 - atan(1/t) above.
    const auto high = t > V::fill(kTanThreeEighthsPi);
    const V one = V::fill(1.0);
    const V numerator = select(high, V::fill(-1.0), select(middle, t - one, t));
    const V denominator = select(high, t, select(middle, t + one, one));
    const V offsetHigh = select(high, V::fill(kHalfPi.high), select(middle, V::fill(kQuarterPi.high), V::fill(0.0)));
    const V offsetLow = select(high, V::fill(kHalfPi.low), select(middle, V::fill(kQuarterPi.low), V::fill(0.0)));
    const V z = numerator / denominator;
    const V w = z * z;
    const V small = z * hornerOf(kAtanP, 7, w) / hornerOf(kAtanQ, 7, w);
    return withSignOf(offsetHigh + (small + offsetLow), x);
}

// tanh z ~ z P(z^2) / Q(z^2) for |z| <= 2: a convergent of Lambert's
// continued fraction, 1.2e-18 relative at the end of the range.
constexpr double kTanhP[] = {1.0,
                             0.14492753623188406,
                             0.004968944099378882,
                             5.8116305255893354e-05,
                             2.374032077446624e-07,
                             2.466526833710778e-10};
constexpr double kTanhQ[] = {1.0,
                             0.4782608695652174,
                             0.031055900621118012,
                             0.0006102212051868803,
                             4.273257739403923e-06,
                             9.496128309786497e-09,
                             3.1622138893727926e-12};

// e^y = 2^k e^r with k = round(y / ln 2): ln 2 in two parts, so that
// y - k ln 2 is exact to far below the series' error; adding and taking away
// 1.5 * 2^52 rounds to a whole number.
constexpr double kLog2OfE = 1.4426950408889634;
constexpr double kRoundingShift = 6755399441055744.0;
constexpr SplitDouble kLn2 = {0.6931471803691238, 1.9082149292705877e-10};  // high with its last bits clear
// The Taylor series of e^r, 1 / n! for n = 0 .. 11.
constexpr double kExpSeries[] = {
    1.0,         1.0,          0.5,           1.0 / 6.0,      1.0 / 24.0,      1.0 / 120.0,
    1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0, 1.0 / 39916800.0};

// e^y for 2 <= y <= 40, to about 2e-16: the caller only needs it inside
// (e^y - 1) / (e^y + 1), which shrinks its error 25 times or more.
template <typename V>
inline V expForTanh(V y) {
    const V k = (y * V::fill(kLog2OfE) + V::fill(kRoundingShift)) - V::fill(kRoundingShift);
    const V r = (y - k * V::fill(kLn2.high)) - k * V::fill(kLn2.low);
    return hornerOf(kExpSeries, 12, r) * powerOfTwo(k);
}

// ---- Quotients: a value as numerator / denominator, so that a caller can
// fold several divisions into one. Each lane takes the form of its own
// range, so the result never depends on its neighbours in a group.

template <typename V>
struct Quotient {
    V numerator, denominator;
    V value() const { return numerator / denominator; }
};

template <typename M, typename V>
inline Quotient<V> choose(M mask, const Quotient<V>& a, const Quotient<V>& b) {
    return {select(mask, a.numerator, b.numerator), select(mask, a.denominator, b.denominator)};
}

// at(0) + at(1) w + ... + at(Count-1) w^(Count-1) by Estrin's scheme (at most
// eight terms): pairs first, then pairs of pairs with w^2, w^4. The chain of
// dependent operations is about half as long as Horner's, so more groups of
// lanes are in flight. Where the coefficients are all positive the sums do
// not cancel and the result stays within a unit in the last place or two.
// Zeros appended to the coefficients (up to eight in all) leave the bits as they are.
//
// Written out for each count rather than as a loop over the levels: GCC kept
// that loop, with the terms in memory, in every curve's and the Valve's hot
// path.
template <int Count, typename V, typename At>
[[gnu::always_inline]] inline V estrinWith(At&& at, V w) {
    static_assert(Count >= 1 && Count <= 8, "at most eight terms");
    // at(k) + at(k + 1) w, or at(k) alone as the last odd term.
    auto pair = [&](auto first) __attribute__((always_inline)) {
        constexpr int k = decltype(first)::value;
        if constexpr (k + 1 < Count)
            return mulAdd(at(k + 1), w, at(k));
        else
            return at(k);
    };
    using std::integral_constant;
    if constexpr (Count <= 2) {
        return pair(integral_constant<int, 0>{});
    } else {
        const V w2 = w * w;
        const V low = mulAdd(pair(integral_constant<int, 2>{}), w2, pair(integral_constant<int, 0>{}));
        if constexpr (Count <= 4) {
            return low;
        } else {
            const V w4 = w2 * w2;
            V high;
            if constexpr (Count <= 6)
                high = pair(integral_constant<int, 4>{});
            else
                high = mulAdd(pair(integral_constant<int, 6>{}), w2, pair(integral_constant<int, 4>{}));
            return mulAdd(high, w4, low);
        }
    }
}

// The same over a table of Count coefficients; `Reversed` reads it back to
// front (c[Count-1] + ... + c[0] w^(Count-1)).
template <int Count, bool Reversed = false, typename V>
[[gnu::always_inline]] inline V estrinOf(const double* c, V w) {
    return estrinWith<Count>([&](int i) { return V::fill(c[Reversed ? Count - 1 - i : i]); }, w);
}

// Below this the reversed form of atanQuotient stays far from overflow
// (it grows like t^11); callers take atan() above it.
constexpr double kAtanQuotientLimit = 1e20;

// The quotient forms take the [5/5] Pade approximant of atan z / z in z^2,
// 9e-16 relative at tan(pi/8): two terms fewer than atan() above.
constexpr double kAtanShortP[] = {
    1.0, 2.2857142857142856, 1.808187134502924, 0.5755565384048357, 0.0629234149800271, 0.0010724610459241155};
constexpr double kAtanShortQ[] = {
    1.0, 2.619047619047619, 2.481203007518797, 1.021671826625387, 0.17027863777089783, 0.007859014050964515};

template <typename V>
[[gnu::always_inline]] inline Quotient<V> atanSmallQuotient(V t) {
    const V w = t * t;
    return {t * estrinOf<6>(kAtanShortP, w), estrinOf<6>(kAtanShortQ, w)};
}

// pi/2 - atan(1/t), where (1/t) P(1/t^2) / Q(1/t^2) equals Pr(t^2) / (t Qr(t^2))
// with the coefficients reversed: no division for 1/t.
template <typename V>
[[gnu::always_inline]] inline Quotient<V> atanHighQuotient(V t) {
    const V u = t * t;
    const V d = t * estrinOf<6, true>(kAtanShortQ, u);
    return {mulSub(V::fill(kHalfPi.high), d, estrinOf<6, true>(kAtanShortP, u)), d};
}

// The powers of a and b that atanHomogeneous takes.
template <typename V>
struct HomogeneousPowers {
    V a2, b2, a4;
    HomogeneousPowers(V a, V b) : a2(a * a), b2(b * b), a4(a2 * a2) {}
};

// b^5 P(a / b) for the six coefficients c of P, in the order of estrinOf
// (pairs, then pairs of pairs with a^2, then a^4), every term carried with
// its power of b: with b = 1 it gives estrinOf<6>(c, a) bit for bit. All of
// atan's coefficients are positive, as are a and b: no term cancels.
template <typename V>
[[gnu::always_inline]] inline V atanHomogeneous(const double* c, V a, V b, const HomogeneousPowers<V>& p) {
    const V e0 = mulAdd(V::fill(c[1]), a, V::fill(c[0]) * b);
    const V e1 = mulAdd(V::fill(c[3]), a, V::fill(c[2]) * b);
    const V e2 = mulAdd(V::fill(c[5]), a, V::fill(c[4]) * b);
    const V low = mulAdd(e1, p.a2, p.b2 * e0);
    return mulAdd(e2, p.a4, p.b2 * low);
}

// atan t for 0 <= t <= kAtanQuotientLimit, within a few units in the last place.
template <typename V>
[[gnu::always_inline]] inline Quotient<V> atanQuotient(V t) {
    const auto middle = t > V::fill(kTanEighthPi);
    if (!anyOf(middle))
        return atanSmallQuotient(t);
    const auto high = t > V::fill(kTanThreeEighthsPi);
    if (allOf(high))
        return atanHighQuotient(t);
    // Above tan(pi/8): pi/4 + atan z with z = n / d, n = t - 1, d = t + 1,
    // without dividing: both polynomials in z^2 = a / b are taken times
    // b^5 (atanHomogeneous), which leaves
    // atan t = (pi/4 d Qh + n Ph) / (d Qh). The division it saves was the
    // longest step of the curves' chains. Small and middle lanes share one
    // evaluation: a small lane takes n = t and d = 1, so b = 1 and it gets
    // the very bits of atanSmallQuotient.
    const V one = V::fill(1.0);
    const V n = select(middle, t - one, t);
    const V d = select(middle, t + one, one);
    const V a = n * n, b = d * d;
    const HomogeneousPowers<V> powers(a, b);
    const V dq = d * atanHomogeneous(kAtanShortQ, a, b, powers);
    const V np = n * atanHomogeneous(kAtanShortP, a, b, powers);
    const Quotient<V> lower{select(middle, mulAdd(V::fill(kQuarterPi.high), dq, np), np), dq};
    if (!anyOf(high))
        return lower;
    return choose(high, atanHighQuotient(t), lower);
}

// tanh y ~ y P(y^2) / Q(y^2) for 0 <= y <= 4: the [6/7] Pade approximant,
// 7e-16 relative at the end of the range.
constexpr double kTanhWideP[] = {1.0,
                                 0.14814814814814814,
                                 0.005432098765432099,
                                 7.361398665746492e-05,
                                 4.0896659254147175e-07,
                                 8.696790909972818e-10,
                                 4.918999383468789e-13};
constexpr double kTanhWideQ[] = {1.0,
                                 0.48148148148148145,
                                 0.03259259259259259,
                                 0.0007085346215780998,
                                 6.134498888122077e-06,
                                 2.1524557502182723e-08,
                                 2.55787967940377e-11,
                                 4.684761317589322e-15};
constexpr double kTanhWideLimit = 4.0;
// Up to here the shorter form (kTanhP, kTanhQ) is as accurate.
constexpr double kTanhShortLimit = 2.0;
// Above this, (e - 1) / (e + 1) with e = e^2y rounds to 1; the cap keeps e finite.
constexpr double kTanhExpCap = 19.5;

// w is y^2, which a caller may hold already (the curves' envelope is x^2).
template <bool OverArgument, typename V>
[[gnu::always_inline]] inline Quotient<V> tanhPadeQuotient(V y, V w) {
    const auto wide = y > V::fill(kTanhShortLimit);
    if (!anyOf(wide)) {
        const V p = estrinOf<6>(kTanhP, w);
        return {OverArgument ? p : y * p, estrinOf<7>(kTanhQ, w)};
    }
    const V p = estrinOf<7>(kTanhWideP, w);
    const Quotient<V> q{OverArgument ? p : y * p, estrinOf<8>(kTanhWideQ, w)};
    if (allOf(wide))
        return q;
    const V shortP = estrinOf<6>(kTanhP, w);
    return choose(wide, q, Quotient<V>{OverArgument ? shortP : y * shortP, estrinOf<7>(kTanhQ, w)});
}

// tanh y (OverArgument: tanh y / y) for y >= 0: the Pade forms up to 4, above
// it (e^2y - 1) / (e^2y + 1).
template <bool OverArgument, typename V>
[[gnu::always_inline]] inline Quotient<V> tanhQuotient(V y, V w) {
    const auto large = y > V::fill(kTanhWideLimit);
    if (!anyOf(large))
        return tanhPadeQuotient<OverArgument>(y, w);
    const V capped = select(y > V::fill(kTanhExpCap), V::fill(kTanhExpCap), y);
    const V e = expForTanh(capped + capped);
    const V one = V::fill(1.0);
    const Quotient<V> viaExp{e - one, OverArgument ? (e + one) * y : e + one};
    if (allOf(large))
        return viaExp;
    return choose(large, viaExp, tanhPadeQuotient<OverArgument>(y, w));
}

template <bool OverArgument, typename V>
[[gnu::always_inline]] inline Quotient<V> tanhQuotient(V y) {
    return tanhQuotient<OverArgument>(y, y * y);
}

// tanh x for any x.
template <typename V>
inline V tanh(V x) {
    return withSignOf(tanhQuotient<false>(abs(x)).value(), x);
}

}  // namespace
}  // namespace quorval_lanes
