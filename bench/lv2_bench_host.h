// The benchmark's LV2 side: a lilv world with the URID map and the options
// every contender is given (block lengths, sample rate), and instances with
// every port connected so that any stereo LV2 effect can be timed: the
// signal on the first two audio inputs, silence on any further ones (side
// chains), control inputs at their defaults, empty event buffers.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>
#include <vector>

class Lv2BenchWorld {
public:
    // Loads every bundle on LV2_PATH (or the usual folders).
    Lv2BenchWorld();
    ~Lv2BenchWorld();
    Lv2BenchWorld(const Lv2BenchWorld&) = delete;
    Lv2BenchWorld& operator=(const Lv2BenchWorld&) = delete;

    // Null when no bundle has the URI.
    const LilvPlugin* find(const std::string& uri) const;
    LilvWorld* get() const { return world; }
    LV2_URID map(const char* uri);
    LV2_URID_Map* mapFeature() { return &uridMap; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    LilvWorld* world;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap{this, &Lv2BenchWorld::mapUri};
};

class Lv2BenchInstance {
public:
    // Instantiates and activates; throws std::runtime_error with the reason.
    Lv2BenchInstance(Lv2BenchWorld& world, const LilvPlugin* plugin, double sampleRate, int maxBlock);
    ~Lv2BenchInstance();
    Lv2BenchInstance(const Lv2BenchInstance&) = delete;
    Lv2BenchInstance& operator=(const Lv2BenchInstance&) = delete;

    // Sets a control input by symbol; throws if there is none.
    void setControl(const std::string& symbol, float value);
    // The control inputs: symbol, range (NaN where the plug-in gives none) and value.
    struct Control {
        std::string symbol;
        float minimum, maximum, value;
    };
    std::vector<Control> controls() const;
    // The control input with this symbol, for setting it each block; throws if there is none.
    float& control(const std::string& symbol);
    // One block of `frames` (at most maxBlock) from the two input channels.
    void run(const float* left, const float* right, int frames);

private:
    struct Port;
    LilvInstance* instance = nullptr;
    const LilvPlugin* plugin;
    std::vector<Port> ports;
    std::vector<std::uint32_t> mainInputs;  // the two audio inputs given the signal
    LV2_URID sequenceType, chunkType;
    // What the features point at lives as long as the instance.
    std::int32_t minBlock = 1, maxBlock, nominalBlock;
    float rate;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureRecords;
    std::vector<const LV2_Feature*> features;
};
