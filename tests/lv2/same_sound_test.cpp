// The same sound from both builds: lv2apply renders a file through the
// bundle, quorval-render through the VST 2 build at the same settings and
// block size (lv2apply runs the plug-in one frame at a time), and the two
// float files agree sample for sample.
#include "tests/lv2/test_environment.h"
#include "platform/os/child_process.h"
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct SoundCase {
    const char* title;
    int sampleRate;
    // VST 2 parameters after the "Default" program: display texts (--param),
    // or normalised values (--value) where the engine needs the knob's exact step.
    std::vector<std::pair<std::string, std::string>> vstParameters;  // option, Name=value
    std::vector<std::pair<std::string, std::string>> lv2Controls;    // symbol, value
};

void expectSameSamples(const TestAudio& lv2, const TestAudio& vst) {
    ASSERT_EQ(lv2.channels, vst.channels);
    ASSERT_EQ(lv2.sampleRate, vst.sampleRate);
    ASSERT_EQ(lv2.samples.size(), vst.samples.size());
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < lv2.samples.size(); ++i) {
        if (lv2.samples[i] != vst.samples[i]) {
            first = differing++ == 0 ? i : first;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at sample " << first << ": " << lv2.samples[first] << " against "
                             << vst.samples[first];
}

TEST(Lv2SameSound, Lv2applyThroughTheBundleMatchesTheVstBuildSampleForSample) {
    lv2test::prepareForeignHosts();
    const SoundCase cases[] = {
        {"the Default program", 44100, {}, {}},
        {"Clear, 6:1, controls on their steps",
         48000,
         {{"--param", "Process=Clear"},
          {"--param", "Ratio=6:1"},
          {"--value", "Time=0.25"},
          {"--value", "Compression=0.775"},
          {"--param", "Output=4.50"}},
         {{"process", "1"}, {"ratio", "5"}, {"time", "2.5"}, {"compression", "7.75"}, {"output", "4.5"}}},
        {"Valve, 1.5:1, controls between steps take the nearest",
         96000,
         {{"--param", "Process=Valve"},
          {"--param", "Ratio=1.5:1"},
          {"--value", "Time=0.35"},
          {"--value", "Compression=0.2"},
          {"--param", "Output=7.50"}},
         {{"process", "2"}, {"ratio", "1"}, {"time", "3.3"}, {"compression", "2.1"}, {"output", "7.3"}}},
        {"Off", 44100, {{"--param", "Process=Off"}}, {{"process", "0"}}},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchFolder folder;
        writeAudio(folder / "in.wav", makeTestAudio(2, c.sampleRate, 1.5), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

        std::vector<std::string> lv2apply = {"lv2apply", "-i", (folder / "in.wav").string(), "-o",
                                             (folder / "lv2.wav").string()};
        for (const auto& [symbol, value] : c.lv2Controls) {
            lv2apply.insert(lv2apply.end(), {"-c", symbol, value});
        }
        lv2apply.push_back(QUORVAL_LV2_URI);
        const std::optional<quorval::ChildResult> lv2 = quorval::runChildProcess(lv2apply);
        ASSERT_TRUE(lv2.has_value()) << "lv2apply (Debian's lilv-utils) could not be started";
        ASSERT_EQ(lv2->exitStatus, 0) << lv2->output;

        std::vector<std::string> render = {"--program", "Default", "--block", "1", "--encoding", "float"};
        for (const auto& [option, setting] : c.vstParameters) {
            render.insert(render.end(), {option, setting});
        }
        render.insert(render.end(), {(folder / "in.wav").string(), (folder / "vst.wav").string()});
        const ProgramRun vst = runRenderer(render);
        ASSERT_EQ(vst.exitCode, 0) << vst.err;

        const TestAudio lv2Output = readAudio(folder / "lv2.wav");
        expectSameSamples(lv2Output, readAudio(folder / "vst.wav"));
        if (c.lv2Controls.size() == 1) {
            expectSameSamples(lv2Output, readAudio(folder / "in.wav"));  // Off copies the input exactly
        }
    }
}

}  // namespace
