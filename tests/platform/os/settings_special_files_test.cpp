// Something other than a regular file at a key's path (a FIFO, a folder, a
// dangling link) counts as a missing key: creating the effect, recalling and
// storing all return at once, and the store replaces what it can replace.
#include "plugin/autocomp.h"
#include "platform/os/preferences.h"
#include "tests/plugin/recording_host.h"
#include "tests/platform/os/settings_sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

using namespace quorval;
namespace fs = std::filesystem;

namespace {

enum class Kind { fifo, folder, danglingLink };

const char* describe(Kind kind) {
    switch (kind) {
        case Kind::fifo: return "FIFO";
        case Kind::folder: return "folder";
        default: return "dangling link";
    }
}

class SpecialFiles : public SettingsSandbox {
protected:
    std::string pathOf(const char* key) const { return settingsFolder() + "/" + key; }

    void place(Kind kind, const std::string& path) {
        fs::create_directories(settingsFolder());
        switch (kind) {
            case Kind::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
            case Kind::folder: fs::create_directory(path); break;
            case Kind::danglingLink: fs::create_symlink(root + "/nowhere", path); break;
        }
    }

    // Runs what on a thread of its own and fails if it has not returned
    // within a few seconds; a reader stuck on the FIFO is then let go, again
    // and again, by opening the FIFO's other end, so the test ends either way.
    static void returnsPromptly(const std::string& fifo, const std::function<void()>& what) {
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        std::thread worker([&] {
            what();
            done.set_value();
        });
        const bool returned = finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        worker.join();
        EXPECT_TRUE(returned) << "blocked on " << fifo;
    }

    RecordingHost host;
};

TEST_F(SpecialFiles, CountAsMissingAndNeverBlockCreationRecallOrStore) {
    struct Case {
        const char* key;
        void (CPresetSystemEffect::*recall)();
        void (CPresetSystemEffect::*store)();
    };
    const Case keys[] = {
        {kPreferencesKey, nullptr, nullptr},
        {kMemoAKey, &CPresetSystemEffect::recallMemoA, &CPresetSystemEffect::storeMemoA},
        {kMemoBKey, &CPresetSystemEffect::recallMemoB, &CPresetSystemEffect::storeMemoB},
    };
    for (Kind kind : {Kind::fifo, Kind::folder, Kind::danglingLink}) {
        for (const Case& c : keys) {
            SCOPED_TRACE(std::string(describe(kind)) + " at " + c.key);
            const std::string path = pathOf(c.key);
            std::error_code ignored;
            fs::remove_all(settingsFolder(), ignored);
            place(kind, path);
            returnsPromptly(path, [&] { EXPECT_FALSE(settingsStore().openForReading(c.key)); });

            std::unique_ptr<AutoComp> effect;
            returnsPromptly(path, [&] { effect = std::make_unique<AutoComp>(&RecordingHost::callback); });
            ASSERT_TRUE(effect);
            if (c.recall == nullptr) {
                // The instance stored the four defaults, replacing what it could.
                const bool replaceable = kind != Kind::folder;
                EXPECT_EQ(fs::is_regular_file(fs::symlink_status(path)), replaceable);
                EXPECT_EQ(readPreference("PPMhold", -1000.0f), replaceable ? 1.0f : -1000.0f);
                continue;
            }

            effect->setParameter(kTime, 0.25f);
            host.calls.clear();
            returnsPromptly(path, [&] { ((*effect).*c.recall)(); });
            EXPECT_EQ(effect->getParameter(kTime), 0.25f) << "nothing recalled";
            EXPECT_TRUE(host.notifications().empty());

            returnsPromptly(path, [&] { ((*effect).*c.store)(); });
            if (kind == Kind::folder) {
                EXPECT_TRUE(fs::is_directory(path)) << "a folder is never replaced";
                EXPECT_FALSE(settingsStore().openForReading(c.key));
                continue;
            }
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the store replaced it";
            effect->setParameter(kTime, 0.75f);
            returnsPromptly(path, [&] { ((*effect).*c.recall)(); });
            EXPECT_EQ(effect->getParameter(kTime), 0.25f) << "the new slot is read back";
        }
    }
}

}  // namespace
