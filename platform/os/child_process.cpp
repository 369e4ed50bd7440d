#include "platform/os/child_process.h"

#ifndef _WIN32

#include "platform/os/background_dialog.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorval {

namespace {
constexpr int kCloseCheckMilliseconds = 20;
}  // namespace

std::optional<ChildResult> runChildProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // Close-on-exec keeps the pipe out of anything else the host spawns.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }

    ChildResult result;
    char buffer[4096];
    bool ended = false;
    for (;;) {
        // A dialog asked to close ends its tool; the answer is then empty.
        if (!ended && dialogCloseRequested()) {
            kill(child, SIGTERM);
            ended = true;
        }
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (poll(&wait, 1, kCloseCheckMilliseconds) == 0) {
            continue;
        }
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            result.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    if (ended) {
        result.output.clear();
    }
    close(pipeEnds[0]);

    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == child && WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (waited < 0 && errno == ECHILD) {
        // A host that ignores SIGCHLD leaves no status to collect; the dialog
        // tools print an answer only when the user confirmed.
        result.exitStatus = result.output.empty() ? 1 : 0;
    }
    // glibc's posix_spawnp reports a failed exec as an error above; other C
    // libraries let the child exit with 127 instead.
    if (result.exitStatus == 127 && result.output.empty()) {
        return std::nullopt;
    }
    return result;
}

}  // namespace quorval

#endif
