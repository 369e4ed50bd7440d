#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace quorval::fuzz {

void reportFailedCheck(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, condition);
    std::abort();
}

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string useSettingsBesideProgram(std::string_view targetName) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "cannot find the running program: %s\n", error.message().c_str());
        std::abort();
    }
    const std::filesystem::path home = program.parent_path() / "fuzz-home" / targetName;
    const std::filesystem::path config = home / ".config";
    const std::filesystem::path settings = config / "Velmoraworks" / "KRVQV1";
    std::filesystem::create_directories(settings, error);
    if (error || ::setenv("HOME", home.c_str(), 1) != 0 || ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0) {
        std::fprintf(stderr, "cannot prepare the settings folder %s\n", settings.c_str());
        std::abort();
    }
    return settings.string();
}

bool folderTakesWrites(const std::string& folder) {
    std::string probe = folder + "/.probe.XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return false;
    }
    const std::string block(4096, 'x');
    const bool written =
        ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()) && ::fsync(fd) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return written;
}

std::size_t terminatedLength(const char* text, std::size_t capacity) {
    const void* zero = std::memchr(text, 0, capacity);
    return zero == nullptr ? capacity : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
}

}  // namespace quorval::fuzz
