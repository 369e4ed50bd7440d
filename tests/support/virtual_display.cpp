#include "tests/support/virtual_display.h"

#include "tests/support/argument_vector.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

VirtualDisplay::VirtualDisplay(const char* screen) {
    int ends[2];
    if (pipe(ends) != 0) {
        return;
    }
    const std::string fd = std::to_string(ends[1]);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv = argumentVector(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (!started) {
        pid = -1;
        close(ends[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    pollfd ready{ends[0], POLLIN, 0};
    char number[16] = {};
    if (poll(&ready, 1, 10000) == 1 && read(ends[0], number, sizeof number - 1) > 0) {
        name.push_back(':');
        name += std::to_string(std::atoi(number));
    }
    close(ends[0]);
}

VirtualDisplay::~VirtualDisplay() {
    // The guard matters: kill with -1 would signal every process it may reach.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
