#pragma once

#include <cstdint>

// Second-order recursive filter section (cookbook high-pass and low-pass).
//
// Every section keeps its own sample rate, design values, normalised
// coefficients, history and a tiny bias whose sign flips at every step; the
// bias is added to each input and each stored output so that the recursion
// never settles into denormal numbers. All arithmetic is double precision.
//
// The owner may set `sampleRate`, `frequency` and `q` directly and then call
// design(). Nothing here allocates, so a section can be used on the audio
// thread.
class CBiquad {
public:
    static constexpr std::uint32_t kTypeOff = 0;  // tick() passes its input through
    static constexpr std::uint32_t kTypeHighPass = 1;
    static constexpr std::uint32_t kTypeLowPass = 8;

    // Creates the section with a bias of +1e-14 and empty history and
    // designs it at once.
    CBiquad(double sampleRate, std::uint32_t type, double frequency, double q);

    // Recomputes the coefficients from sampleRate, type, frequency and q.
    // A frequency above 0.499 * sampleRate is lowered to that limit (and the
    // field keeps the lowered value). The quality factor is reduced as the
    // frequency approaches Nyquist, so the design never degenerates there.
    // A low-pass design also resets the bias to +1e-12. History is kept, so
    // the filter continues from its present state with the new coefficients.
    void design();

    // Cheap low-pass redesign for a section retuned at every sample: no Q
    // reduction, no pow. Stores f unclamped in `frequency` but designs for f
    // held to 0.001 .. 0.499 * sampleRate. Leaves bias and history alone.
    void retuneLowPass(double f);

    // One filter step on x; returns the output (without the bias).
    double tick(double x);

    // Four filter steps on the same input x with one bias sign for all four;
    // returns the fourth output. The section responds about four times faster.
    double tick4(double x);

    // Empties the history; the bias keeps its value.
    void clear();

    // The settings design() reads, then its coefficients and the history; public so the owner can retune.
    double sampleRate;
    std::uint32_t type;
    double frequency;
    double q;  // quality factor before the reduction near Nyquist
    double bias;
    double a1, a2;  // feedback, already divided by a0
    double b0, b1, b2;
    double x1, x2;  // last two inputs, bias included
    double y1, y2;  // last two outputs, bias included
};
