// The test host's view of the two builds: the VST 3 bundle loaded as a host
// loads it (entry, factory, processor and controller joined as a host joins
// them), and the VST 2 build driven through its AEffect record, to compare
// the two.
#pragma once

#include "platform/vst/aeffect.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/factory.h"
#include "tests/vst3/host_objects.h"
#include "tests/vst3/loaded_module.h"

#include <memory>
#include <string>
#include <vector>

namespace vst3test {

// The parameter IDs hosts store, fixed for good: the five in use keep their
// VST 2 index.
namespace parameter_ids {
inline constexpr vst3::ParamID kProcessId = 0;
inline constexpr vst3::ParamID kRatioId = 2;
inline constexpr vst3::ParamID kTimeId = 4;
inline constexpr vst3::ParamID kCompressionId = 5;
inline constexpr vst3::ParamID kOutputId = 6;
inline constexpr vst3::ParamID kBypassId = 20;
inline constexpr vst3::ParamID kProgramId = 21;
inline constexpr vst3::ParamID kGainReductionId = 22;
}  // namespace parameter_ids

// Where the build put the bundle's module and the VST 2 module.
std::string bundleModulePath();
std::string vst2ModulePath();

class Bundle {
public:
    // keepLoaded: see LoadedModule.
    explicit Bundle(bool keepLoaded = false);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // Null when the module failed to load; `problem` says why.
    vst3::IPluginFactory* factory = nullptr;
    std::string problem;
    LoadedModule module;
};

// Channels of one bus, each a vector of samples.
template <typename Sample>
using Channels = std::vector<std::vector<Sample>>;

class Vst3Instance {
public:
    explicit Vst3Instance(vst3::IPluginFactory* factory);
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool ready() const { return component != nullptr && processor != nullptr && controller != nullptr; }

    // setupProcessing, the arrangement, setActive(1), setProcessing(1).
    vst3::tresult start(double sampleRate, vst3::int32 sampleSize, vst3::int32 maxBlock = 4096,
                        vst3::SpeakerArrangement arrangement = vst3::kSpeakerStereo);
    void stop();

    // One process call, in place on `audio`, over frames [first, first + count).
    template <typename Sample>
    vst3::tresult process(Channels<Sample>& audio, std::size_t first, vst3::int32 count,
                          vst3::IParameterChanges* in = nullptr, vst3::IParameterChanges* out = nullptr);

    // The processor's state bytes; a host's state round trip into `other`.
    std::vector<std::uint8_t> state();

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;
    HostApplication hostApplication;
    ComponentHandler handler;
    vst3::int32 sampleSize = vst3::kSample32;
};

// The VST 2 build at a sample rate, stereo or as 1 in / 1 out, resumed.
class Vst2Instance {
public:
    Vst2Instance(double sampleRate, bool mono);
    ~Vst2Instance();
    Vst2Instance(const Vst2Instance&) = delete;
    Vst2Instance& operator=(const Vst2Instance&) = delete;

    bool ready() const { return effect != nullptr; }
    void setParameter(int index, float value);
    // Our vendor request: selects a program as the editor's preset menu does.
    void selectProgram(int program);
    // Our vendor request: the meter's smoothed gain.
    double meterGain();
    template <typename Sample>
    void process(Channels<Sample>& audio, std::size_t first, int count);

    LoadedModule module;
    AEffect* effect = nullptr;
};

// A test signal: sines and a burst whose level rises and falls, different
// on each channel.
template <typename Sample>
Channels<Sample> testSignal(std::size_t channels, std::size_t frames, double sampleRate, double level = 0.5);

}  // namespace vst3test
