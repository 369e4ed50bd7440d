// A program read on one thread while another renames it and sets its values:
// every name read is one of the names given, whole, and every value one of
// the values given.
#include "presets/cprogram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(CProgramAcrossThreads, ReadsSeeWholeNamesAndWholeValues) {
    CProgram program;
    const std::string names[] = {"Short", "Twenty-four characters!!"};
    program.setName(names[0].c_str());
    program.setParameter(3, 0.25f);
    std::atomic<bool> stop{false};
    // Renames one after another, without a pause: readers still get their turn.
    std::thread writer([&] {
        for (unsigned i = 0; !stop.load(); ++i) {
            program.setName(names[i % 2].c_str());
            program.setParameter(3, (i % 2) != 0 ? 1.0f : 0.25f);
        }
    });
    long torn = 0;
    long wrongValues = 0;
    for (int read = 0; read < 100000; ++read) {
        char name[25];
        program.getName(name);
        torn += name != names[0] && name != names[1];
        const float value = program.getParameter(3);
        wrongValues += value != 1.0f && value != 0.25f;
    }
    stop.store(true);
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(wrongValues, 0);
}

}  // namespace
