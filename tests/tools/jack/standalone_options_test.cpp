// quorval-jack's command line: what each option sets, and the wrong lines
// refused with a message that names what is wrong.
#include "tools/jack/standalone_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
StandaloneOptions parse(std::vector<std::string> arguments) { return parseStandaloneOptions(arguments); }
}  // namespace

TEST(StandaloneOptions, EachOptionSetsWhatItNames) {
    const StandaloneOptions defaults = parse({});
    EXPECT_EQ("KRV Quorval", defaults.clientName);
    EXPECT_TRUE(defaults.gui);
    EXPECT_FALSE(defaults.mono || defaults.fresh || defaults.startServer || defaults.connectPhysical);

    const StandaloneOptions options =
        parse({"--jack-name", "Вокал ☃", "--program", "Bus Comp 1", "--param", "Ratio=4:1", "--value", "Time=0.25",
               "--mono", "--nogui", "--fresh", "--start-server", "--connect-in", "system:capture_3", "--connect-out",
               "system:playback_1"});
    EXPECT_EQ("Вокал ☃", options.clientName);
    EXPECT_EQ("Bus Comp 1", options.program.value_or(""));
    ASSERT_EQ(2u, options.parameters.size());
    EXPECT_EQ("Ratio", options.parameters[0].name);
    EXPECT_EQ("4:1", options.parameters[0].text);
    EXPECT_FALSE(options.parameters[0].normalised);
    EXPECT_EQ("Time", options.parameters[1].name);
    EXPECT_TRUE(options.parameters[1].normalised);
    EXPECT_TRUE(options.mono && !options.gui && options.fresh && options.startServer);
    EXPECT_EQ(std::vector<std::string>{"system:capture_3"}, options.connectIn);
    EXPECT_EQ(std::vector<std::string>{"system:playback_1"}, options.connectOut);
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:2"}), parse({"--connect-in", "a:1,b:2"}).connectIn);
    EXPECT_TRUE(parse({"--connect"}).connectPhysical);
}

TEST(StandaloneOptions, WrongLinesAreRefusedWithTheirReason) {
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"input.wav"}, "unexpected argument \"input.wav\""},
        {{"--jack-name"}, "--jack-name needs a value"},
        {{"--jack-name", ""}, "--jack-name needs a name"},
        {{"--param", "Ratio"}, "--param needs NAME=VALUE"},
        {{"--value", "=0.5"}, "--value needs NAME=VALUE"},
        {{"--connect-in", "capture_1"}, "needs JACK port names"},
        {{"--connect-out", "a:1,"}, "needs JACK port names"},
        {{"--mono", "--connect-in", "a:1,a:2"}, "names 2 ports for 1 channel"},
        {{"--connect-in", "a:1,a:2,a:3"}, "names 3 ports for 2 channels"},
        {{"--connect", "--connect-out", "a:1"}, "not both"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.arguments);
            ADD_FAILURE() << "accepted: " << c.arguments.front();
        } catch (const StandaloneUsageError& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.says)) << error.what();
        }
    }
}
