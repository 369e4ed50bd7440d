// The argument vector of a program to start: pointers into `words`, which
// must outlive it, ended by a null pointer.
#pragma once

#include <string>
#include <vector>

inline std::vector<char*> argumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}
