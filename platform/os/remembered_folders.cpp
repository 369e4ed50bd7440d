#include "platform/os/remembered_folders.h"

#include <mutex>

namespace quorval {

namespace {

struct Folders {
    std::mutex lock;  // editors of several hosts' windows may run on their own threads
    std::string preset;
    std::string bank;
    std::string lastOfAny;
};

Folders& folders() {
    static Folders shared;
    return shared;
}

}  // namespace

std::string rememberedFolder(RememberedKind kind) {
    Folders& all = folders();
    const std::lock_guard<std::mutex> hold(all.lock);
    const std::string& own = kind == RememberedKind::bank ? all.bank : all.preset;
    return own.empty() ? all.lastOfAny : own;
}

void rememberFolder(RememberedKind kind, const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    Folders& all = folders();
    const std::lock_guard<std::mutex> hold(all.lock);
    (kind == RememberedKind::bank ? all.bank : all.preset) = folder;
    all.lastOfAny = folder;
}

void forgetRememberedFolders() {
    Folders& all = folders();
    const std::lock_guard<std::mutex> hold(all.lock);
    all.preset.clear();
    all.bank.clear();
    all.lastOfAny.clear();
}

}  // namespace quorval
