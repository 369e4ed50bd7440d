// The processor's state as hosts save it: a round trip into a new instance
// (also through a stream that delivers a few bytes at a time), the
// controller following it, states read from one shared stream, a byte
// layout that does not depend on the platform, and damaged or short states
// refused with the plug-in left as it was.
#include "tests/vst3/test_plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace vst3;
using vst3test::MemoryStream;
using vst3test::ParameterChanges;
using vst3test::Vst3Instance;

using namespace vst3test::parameter_ids;
constexpr std::size_t kHeader = 12;

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(bundle.factory, nullptr) << bundle.problem;
        ASSERT_TRUE(edited.ready());
        ASSERT_EQ(edited.start(44100, kSample32), kResultOk);
        // Kick selected, then its Output and the Ratio changed (written
        // through into Kick and the working program), the bypass on.
        ParameterChanges in;
        in.add(kProgramId, 0, 16.0 / 32);
        in.add(kOutputId, 10, 0.75);
        in.add(kRatioId, 20, 1.0);
        in.add(kBypassId, 30, 1.0);
        vst3test::Channels<float> audio = vst3test::testSignal<float>(2, 64, 44100);
        edited.process(audio, 0, 64, &in);
        saved = edited.state();
        MemoryStream stream(saved);
        ASSERT_EQ(edited.controller->setComponentState(&stream), kResultOk);
    }

    vst3test::Bundle bundle;
    Vst3Instance edited{bundle.factory};
    std::vector<std::uint8_t> saved;
};

TEST_F(StateTest, ARoundTripGivesTheSameStateAndTheControllerFollows) {
    for (int32 limit : {0, 1, 7}) {
        SCOPED_TRACE(limit);
        Vst3Instance fresh(bundle.factory);
        ASSERT_TRUE(fresh.ready());
        MemoryStream stream(saved);
        stream.readLimit = limit;
        ASSERT_EQ(fresh.component->setState(&stream), kResultOk);
        EXPECT_EQ(stream.position, saved.size());
        EXPECT_EQ(fresh.state(), saved);

        MemoryStream forController(saved);
        forController.readLimit = limit;
        ASSERT_EQ(fresh.controller->setComponentState(&forController), kResultOk);
        EXPECT_EQ(fresh.controller->getParamNormalized(kOutputId), 0.75);
        EXPECT_EQ(fresh.controller->getParamNormalized(kRatioId), 1.0);
        EXPECT_EQ(fresh.controller->getParamNormalized(kBypassId), 1.0);
        EXPECT_EQ(fresh.controller->getParamNormalized(kProgramId), 16.0 / 32);
        char16 name[128] = {};
        ASSERT_EQ(fresh.units->getProgramName(1, 0, name), kResultOk);
        EXPECT_EQ(std::u16string(name), u"Kick") << "the working program carries the selected one's name";
    }
}

TEST_F(StateTest, StatesAreReadFromAndWrittenAtTheStreamsPosition) {
    // As a host keeps several parts in one stream: something before, the
    // processor's state, then the next part.
    MemoryStream stream(std::vector<std::uint8_t>{'x', 'y', 'z'});
    stream.position = 3;
    ASSERT_EQ(edited.component->getState(&stream), kResultOk);
    stream.bytes.push_back('!');
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), stream.bytes.begin() + 3));

    Vst3Instance fresh(bundle.factory);
    stream.position = 3;
    ASSERT_EQ(fresh.component->setState(&stream), kResultOk);
    EXPECT_EQ(stream.position, 3 + saved.size()) << "reads exactly its own bytes";
    EXPECT_EQ(fresh.state(), saved);
}

TEST_F(StateTest, TheBytesAreLittleEndianWhateverThePlatform) {
    ASSERT_GE(saved.size(), kHeader + 4 * 12 + 5);
    EXPECT_EQ(std::memcmp(saved.data(), "KQV3", 4), 0);
    const std::vector<std::uint8_t> version(saved.begin() + 4, saved.begin() + 8);
    EXPECT_EQ(version, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    // Output (value 6) is 0.75f: 0x3F400000, low byte first.
    const std::vector<std::uint8_t> output(saved.begin() + kHeader + 24, saved.begin() + kHeader + 28);
    EXPECT_EQ(output, (std::vector<std::uint8_t>{0x00, 0x00, 0x40, 0x3F}));
    // Program 16 selected, bypass on.
    const std::vector<std::uint8_t> selection(saved.begin() + kHeader + 48, saved.begin() + kHeader + 53);
    EXPECT_EQ(selection, (std::vector<std::uint8_t>{16, 0, 0, 0, 1}));
}

TEST_F(StateTest, DamagedOrShortStatesAreRefusedAndChangeNothing) {
    const auto patched = [this](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> copy = saved;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
        return copy;
    };
    const auto cut = [this](std::size_t length) {
        return std::vector<std::uint8_t>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
    };
    const std::size_t firstRecordValues = kHeader + 53 + 24;
    struct Case {
        const char* title;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"the magic only", cut(4)},
        {"the header only", cut(kHeader)},
        {"one byte short", cut(saved.size() - 1)},
        {"another magic", patched(0, {'K', 'Q', 'V', '2'})},
        {"a later version", patched(4, {2, 0, 0, 0})},
        {"a payload length too small for the values", patched(8, {10, 0, 0, 0})},
        {"a payload length beyond reason", patched(8, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"a value that is not a number", patched(kHeader, {0x00, 0x00, 0xC0, 0x7F})},
        {"a value above 1", patched(kHeader + 8, {0x00, 0x00, 0xC0, 0x3F})},
        {"a negative value", patched(kHeader + 16, {0x00, 0x00, 0x80, 0xBF})},
        {"a selection beyond the table", patched(kHeader + 48, {33, 0, 0, 0})},
        {"a negative selection", patched(kHeader + 48, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"a bypass byte of 2", patched(kHeader + 52, {2})},
        {"a program value that is infinite", patched(firstRecordValues + 4, {0x00, 0x00, 0x80, 0x7F})},
    };
    const std::vector<std::uint8_t> before = edited.state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        MemoryStream stream(c.bytes);
        EXPECT_EQ(edited.component->setState(&stream), kResultFalse);
        EXPECT_EQ(edited.state(), before);
        MemoryStream forController(c.bytes);
        EXPECT_EQ(edited.controller->setComponentState(&forController), kResultFalse);
        EXPECT_EQ(edited.controller->getParamNormalized(kOutputId), 0.75);
    }
    EXPECT_EQ(edited.component->setState(nullptr), kResultFalse);
    EXPECT_EQ(edited.controller->setComponentState(nullptr), kResultFalse);
}

TEST_F(StateTest, BytesAddedByALaterBuildAreSkipped) {
    std::vector<std::uint8_t> longer = saved;
    const std::uint32_t payload = static_cast<std::uint32_t>(saved.size() - kHeader + 3);
    for (int i = 0; i < 4; ++i) {
        longer[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(payload >> (8 * i));
    }
    longer.insert(longer.end(), {1, 2, 3, 'n', 'e', 'x', 't'});
    Vst3Instance fresh(bundle.factory);
    MemoryStream stream(longer);
    ASSERT_EQ(fresh.component->setState(&stream), kResultOk);
    EXPECT_EQ(stream.position, saved.size() + 3);
    EXPECT_EQ(fresh.state(), saved);
}

}  // namespace

namespace {

// The controller's program table reaches the processor as a message.
TEST_F(StateTest, TheProcessorTakesTheControllersProgramTableFromAMessage) {
    void* object = nullptr;
    ASSERT_EQ(edited.component->queryInterface(&kIConnectionPointIid, &object), kResultOk);
    auto* processorPoint = static_cast<IConnectionPoint*>(object);
    // A table with program 5 renamed and quieter.
    std::vector<std::uint8_t> changed = saved;
    const std::size_t record5 = kHeader + 53 + 5 * 72;
    std::memcpy(changed.data() + record5, "Renamed\0", 8);
    const std::vector<std::uint8_t> output = {0x00, 0x00, 0x00, 0x3F};  // Output 0.5
    std::copy(output.begin(), output.end(), changed.begin() + static_cast<std::ptrdiff_t>(record5 + 24 + 24));

    auto* message = new vst3test::HostMessage();
    message->setMessageID("KRVQuorval programs");
    message->setBinary("state", changed.data(), static_cast<uint32>(changed.size()));
    EXPECT_EQ(processorPoint->notify(message), kResultOk);
    const std::vector<std::uint8_t> after = edited.state();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data() + record5)), "Renamed");
    EXPECT_TRUE(std::equal(output.begin(), output.end(), after.begin() + static_cast<std::ptrdiff_t>(record5 + 48)));
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 12 + 53, after.begin())) << "the working values stay";

    // Damaged bytes, another message: refused, nothing changes.
    message->setBinary("state", changed.data(), static_cast<uint32>(changed.size() - 1));
    EXPECT_EQ(processorPoint->notify(message), kResultFalse);
    message->setBinary("state", saved.data(), static_cast<uint32>(saved.size()));
    message->setMessageID("something else");
    EXPECT_EQ(processorPoint->notify(message), kResultFalse);
    EXPECT_EQ(processorPoint->notify(nullptr), kResultFalse);
    EXPECT_EQ(edited.state(), after);
    message->release();
    processorPoint->release();
}

}  // namespace
