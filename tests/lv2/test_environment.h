// Every LV2 test program runs with LV2_PATH holding this build's bundle and
// Debian's vocabularies only. Set as the program starts, so that lilv and
// every program a test starts see it. (HOME, the configuration and the
// temporary folder are the build tree's for every test: tests/CMakeLists.txt.)
#pragma once

#include <cstdlib>

namespace lv2test {

inline bool setTestEnvironment() {
    setenv("LV2_PATH", QUORVAL_LV2_TEST_PATH, 1);
    return true;
}

inline const bool kTestEnvironmentSet = setTestEnvironment();

// For programs started by a test that are not built with the sanitizers
// (lv2apply, jalv): a sanitizer build of our module needs their runtimes
// loaded first, and what such a host leaks is its own. Nothing to do in
// other builds.
inline void prepareForeignHosts() {
    if (*QUORVAL_LV2_HOST_PRELOAD != '\0') {
        setenv("LD_PRELOAD", QUORVAL_LV2_HOST_PRELOAD, 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
}

}  // namespace lv2test
