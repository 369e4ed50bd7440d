// The twelve parameters as a host sees them: clamping, engine values and
// display texts at the thresholds where they change.
#include "plugin/autocomp.h"
#include "plugin/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Reads the display text through a 64-byte buffer, well above the 24 bytes the names test allows,
// and returns a std::string so that EXPECT_EQ compares characters and not pointers.
std::string display(AutoComp& effect, int index) {
    char text[64];
    effect.getParameterDisplay(index, text);
    return text;
}

struct DisplayCase {
    int index;
    float value;
    const char* text;
};

class ParametersTest : public ::testing::Test {
protected:
    // A null host callback is enough for these tests. Each TEST_F builds its own fixture, so no
    // case sees values left by another.
    AutoComp effect{nullptr};
};

TEST_F(ParametersTest, DisplayTextsChangeAtTheirThresholds) {
    // The expected texts fit rounding to the nearest step. Parameter 0 has three choices: 0.2499 *
    // 2 + 0.5 truncates to 0 (Off), while 0.25 gives exactly 1 (Clear). Parameter 4 moves in
    // twentieths: 0.52 * 20 = 10.4 stays at step 10 (5.00), and 0.53 * 20 = 10.6 goes to step 11
    // (5.50).
    const DisplayCase cases[] = {
        {0, 0.0f, "Off"},     {0, 0.2499f, "Off"},  {0, 0.25f, "Clear"},     {0, 0.7499f, "Clear"}, {0, 0.75f, "Valve"},
        {0, 1.0f, "Valve"},   {2, 0.0f, "1.2:1"},   {2, 1.0f / 12, "1.5:1"}, {2, 2.0f / 6, "2:1"},  {2, 0.5f, "3:1"},
        {2, 4.0f / 6, "4:1"}, {2, 5.0f / 6, "6:1"}, {2, 1.0f, "10:1"},       {4, 0.0f, "0.00"},     {4, 0.5f, "5.00"},
        {4, 0.52f, "5.00"},   {4, 0.53f, "5.50"},   {4, 1.0f, "10.00"},      {5, 0.0f, "0.00"},     {5, 0.5f, "5.00"},
        {5, 0.0125f, "0.25"}, {5, 1.0f, "10.00"},   {6, 0.0f, "0.00"},       {6, 0.01f, "0.50"},    {6, 0.5f, "15.00"},
        {6, 1.0f, "30.00"},   {1, 0.3f, " "},       {3, 0.3f, " "},          {7, 0.3f, " "},        {11, 0.3f, " "},
    };
    for (const DisplayCase& c : cases) {
        effect.setParameter(c.index, c.value);
        EXPECT_EQ(display(effect, c.index), c.text) << "index " << c.index << " value " << c.value;
    }
}

TEST_F(ParametersTest, EngineValuesFollowTheMappings) {
    // The reference stays valid across the calls below, and the engine must show each new value as
    // soon as setParameter returns, without a block being processed.
    const OptoCompressor& engine = effect.getEngine();

    effect.setParameter(2, 0.5f);
    EXPECT_EQ(engine.getRatioStep(), 3);
    effect.setParameter(5, 0.5f);  // k = trunc(40 * 0.5^0.7071 + 0.5) = 25
    // The drive spans 0.125 to 128, a factor of 1024. Step 25 of 40 gives 0.125 * 2^6.25 = 9.5137,
    // although the display shows 5.00 for the same setting: the text is linear in the value, the
    // drive is not.
    EXPECT_DOUBLE_EQ(engine.getDrive(), 0.125 * std::pow(1024.0, 25.0 / 40.0));
    EXPECT_NEAR(engine.getDrive(), 9.5137, 1e-4);
    effect.setParameter(5, 1.0f);
    EXPECT_DOUBLE_EQ(engine.getDrive(), 128.0);
    effect.setParameter(5, 0.0f);
    EXPECT_DOUBLE_EQ(engine.getDrive(), 0.125);
    effect.setParameter(6, 1.0f);
    // 31.6228 is 10^(30/20), the gain of the 30 dB that the display shows at full scale.
    EXPECT_DOUBLE_EQ(engine.getOutputGain(), 31.622776601683793);
    effect.setParameter(6, 0.01f);  // one step of 0.5 dB
    EXPECT_DOUBLE_EQ(engine.getOutputGain(), std::pow(31.622776601683793, 1.0 / 60.0));
    effect.setParameter(4, 0.0f);
    EXPECT_DOUBLE_EQ(engine.getTimeConstant(), 0.005);
    effect.setParameter(4, 1.0f);
    EXPECT_DOUBLE_EQ(engine.getTimeConstant(), 0.5);
    effect.setParameter(0, 0.5f);
    EXPECT_EQ(engine.getProcessMode(), 1);
}

TEST_F(ParametersTest, ValuesAreClampedAndBadIndicesIgnored) {
    effect.setParameter(5, 1.7f);
    EXPECT_EQ(effect.getParameter(5), 1.0f);
    effect.setParameter(5, -3.0f);
    EXPECT_EQ(effect.getParameter(5), 0.0f);
    // Large but finite, so it is clamped to the top of the range. Infinity is handled differently:
    // it is ignored.
    effect.setParameter(5, 1e30f);
    EXPECT_EQ(effect.getParameter(5), 1.0f);

    effect.setParameter(12, 0.3f);
    effect.setParameter(-1, 0.3f);
    // Index 12 is one past the last parameter. Reading a bad index gives 0, not the 0.3 written to
    // it above.
    EXPECT_EQ(effect.getParameter(12), 0.0f);
    EXPECT_EQ(effect.getParameter(-1), 0.0f);

    effect.setParameter(9, 0.3f);  // a spare parameter is stored and kept in the program
    EXPECT_EQ(effect.getParameter(9), 0.3f);
    EXPECT_EQ(effect.getProgramAt(0)->getParameter(9), 0.3f);
}

TEST_F(ParametersTest, ValuesThatAreNotNumbersChangeNothing) {
    effect.setParameter(5, 0.25f);
    const double drive = effect.getEngine().getDrive();
    // NaN fails every ordered comparison, so a clamp built from < and > alone could let it
    // through. The infinities must also leave the old value in place, in the parameter, the engine
    // and the program alike.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        effect.setParameter(5, bad);
        EXPECT_EQ(effect.getParameter(5), 0.25f);
        EXPECT_EQ(effect.getEngine().getDrive(), drive);
        EXPECT_EQ(effect.getProgramAt(0)->getParameter(5), 0.25f);
    }
}

TEST_F(ParametersTest, NamesAndLabelsAreWholeAndStayWithin24Bytes) {
    const char* names[] = {"Process", " ", "Ratio", " ", "Time", "Compression", "Output", " ", " ", " ", " ", " "};
    for (int i = 0; i < 12; ++i) {
        char text[64];
        // The fill pattern stays in place for both calls below, so a byte written past 24 by
        // either the name or the label shows up.
        std::memset(text, 0x5A, sizeof text);
        effect.getParameterName(i, text);
        EXPECT_STREQ(text, names[i]);
        effect.getParameterLabel(i, text);
        EXPECT_STREQ(text, " ");
        for (int k = 24; k < 64; ++k) {
            ASSERT_EQ(text[k], 0x5A) << "wrote past 24 bytes for index " << i;
        }
    }
    // Left uninitialised: the calls must write a terminated " " even for an index out of range, or
    // the comparison would read garbage.
    char text[64];
    effect.getParameterName(12, text);
    EXPECT_STREQ(text, " ");
    effect.getParameterDisplay(-5, text);
    EXPECT_STREQ(text, " ");
}

// 0.125 is exact in binary and therefore a true tie. It must become 0.13, and -0.125 must become
// -0.13, where rounding half to even would give 0.12.
TEST(FormatValue2, GivesTwoDecimalsRoundedAwayFromZero) {
    const struct {
        double x;
        const char* text;
    } cases[] = {{0, "0.00"},       {0.25, "0.25"}, {7.5, "7.50"},       {30, "30.00"},  {0.125, "0.13"},
                 {-0.125, "-0.13"}, {9.75, "9.75"}, {1234.5, "1234.50"}, {0.334, "0.33"}};
    for (const auto& c : cases) {
        char text[24];
        quorval::formatValue2(c.x, text);
        EXPECT_STREQ(text, c.text) << c.x;
    }
}

}  // namespace
