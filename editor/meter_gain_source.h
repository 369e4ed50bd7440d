// What the editor's meter reads: the engine's smoothed gain, implemented by
// the effect that owns the engine.
#pragma once

class MeterGainSource {
public:
    // 1.0 means no gain reduction.
    virtual double getMeterGain() const = 0;

protected:
    ~MeterGainSource() = default;
};
