// The state quorval-jack keeps between runs: written and read back whole,
// any name's bytes kept, damage refused with its reason, and one plain file
// per client name.
#include "tools/jack/standalone_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
StandaloneState sampleState() {
    StandaloneState state;
    state.selectedProgram = 7;
    for (int program = 0; program < StandaloneState::kPrograms; ++program) {
        auto& entry = state.programs[static_cast<std::size_t>(program)];
        entry.name = "Program " + std::to_string(program);
        for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
            entry.values[static_cast<std::size_t>(parameter)] = static_cast<float>(program * 12 + parameter) / 400.0f;
        }
    }
    state.programs[0].name = "Бочка ☃ \"= x\"\n";
    state.programs[3].values[4] = 1.0f;
    state.programs[4].values[5] = 0.0f;
    state.programs[5].values[6] = 0.1f;  // no short decimal form: kept bit for bit
    return state;
}

void expectSame(const StandaloneState& a, const StandaloneState& b) {
    EXPECT_EQ(a.selectedProgram, b.selectedProgram);
    for (std::size_t program = 0; program < a.programs.size(); ++program) {
        EXPECT_EQ(a.programs[program].name, b.programs[program].name);
        EXPECT_EQ(a.programs[program].values, b.programs[program].values) << "program " << program;
    }
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    EXPECT_NE(std::string::npos, at) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

// About a megabyte of values, each of its own name, and no format.
std::string manyDistinctNames() {
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i) {
        text += 'v';
        text += std::to_string(i);
        text += " = hex \n";
    }
    return text;
}

std::filesystem::path scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    auto folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("state-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}
}  // namespace

TEST(StandaloneState, ReadsBackWhatItWrote) {
    const StandaloneState state = sampleState();
    const std::string text = formatStandaloneState(state);
    std::string problem;
    const std::optional<StandaloneState> parsed = parseStandaloneState(text, &problem);
    ASSERT_TRUE(parsed) << problem;
    expectSame(state, *parsed);
}

TEST(StandaloneState, DamageIsRefusedWithItsReason) {
    const std::string good = formatStandaloneState(sampleState());
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"", "names no format"},
        {replaced(good, "format = text 1", "format = text 2"), "another format (2)"},
        {replaced(good, "selected = text 7", "selected = text 33"), "selected program"},
        {replaced(good, "selected = text 7", "selected = text -1"), "selected program"},
        {replaced(good, "selected = text 7", "selected = text 07"), "selected program"},
        {replaced(good, "program 12 name = text Program 12\n", ""), "name of program 12 is missing"},
        {replaced(good, "program  3 param  4 = float 1\n", ""), "value 4 of program 3"},
        {replaced(good, "program  3 param  4 = float 1", "program  3 param  4 = text abc"), "value 4 of program 3"},
        {replaced(good, "program  3 param  4 = float 1", "program  3 param  4 = hex 0000"), "value 4 of program 3"},
        {replaced(good, "program  3 param  4 = float 1", "program  3 param  4 = float 1.5"), "outside 0 to 1"},
        {replaced(good, "program  3 param  4 = float 1", "program  3 param  4 = hex 0000c07f"), "outside 0 to 1"},
        {replaced(good, "program  3 param  4 = float 1", "program  3 param  4 = flo"), "damaged"},
        {good.substr(0, good.find("program 16 name")), "name of program 16 is missing"},
        {manyDistinctNames(), "names no format"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(parseStandaloneState(c.text, &problem)) << c.says;
        EXPECT_NE(std::string::npos, problem.find(c.says)) << problem;
    }
}

TEST(StandaloneState, EachClientNameHasOnePlainFile) {
    const struct {
        std::string client;
        std::string file;
    } cases[] = {
        {"KRV Quorval", "KRV%20Quorval.state"},
        {"mic-1_a.b", "mic-1_a.b.state"},
        {"../x/y", "..%2Fx%2Fy.state"},
        {".", "%2E.state"},
        {"..", "%2E..state"},
        {"Вокал", "%D0%92%D0%BE%D0%BA%D0%B0%D0%BB.state"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = stateFileForClient(c.client);
        EXPECT_EQ(c.file, path.filename().string()) << c.client;
        EXPECT_EQ("jack", path.parent_path().filename().string());
    }
}

TEST(StandaloneState, FilesAreSavedWholeAndDamageIsReported) {
    const std::filesystem::path folder = scratchFolder();
    const std::string path = (folder / "sub" / "a.state").string();
    std::string problem;
    StandaloneState loaded;
    EXPECT_EQ(StateLoad::missing, loadStandaloneState(path, loaded, problem));

    ASSERT_TRUE(saveStandaloneState(path, sampleState(), problem)) << problem;
    ASSERT_EQ(StateLoad::loaded, loadStandaloneState(path, loaded, problem)) << problem;
    expectSame(sampleState(), loaded);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "format = text 1\nselected = tex";
    EXPECT_EQ(StateLoad::damaged, loadStandaloneState(path, loaded, problem));
    EXPECT_FALSE(problem.empty());

    // A folder where the file should be: reported, and a save fails without harm.
    const std::string folderInTheWay = (folder / "taken.state").string();
    std::filesystem::create_directories(std::filesystem::path(folderInTheWay) / "inside");
    EXPECT_EQ(StateLoad::damaged, loadStandaloneState(folderInTheWay, loaded, problem));
    EXPECT_FALSE(saveStandaloneState(folderInTheWay, sampleState(), problem));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folderInTheWay) / "inside"));
    std::filesystem::remove_all(folder);
}
