// The one error type of the host library: a message meant for the user,
// e.g. "cannot load plug-in 'x.so': no such file".
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// A file name as error messages show it: in single quotes.
inline std::string quotedPath(const std::filesystem::path& file) {
    std::string text = file.string();
    text.insert(text.begin(), '\'');
    text.push_back('\'');
    return text;
}
