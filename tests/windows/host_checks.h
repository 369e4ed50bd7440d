// Checks for the host programs: each failed check prints a line and makes
// the program end with status 1.
#pragma once

#include <cstdio>
#include <string>

namespace host {

inline int& failures() {
    static int count = 0;
    return count;
}

inline bool check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures();
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
    return ok;
}

template <typename T>
bool checkEqual(const T& got, const T& expected, const std::string& what) {
    if (got == expected) {
        return true;
    }
    return check(false, what);
}

}  // namespace host
