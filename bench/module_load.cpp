// quorval-module-load [MODULE...]: what loading the plug-in costs.
//
// For each module (ours by default): its size, a cold load (the file's pages
// dropped from the page cache first, then dlopen in a fresh child process)
// and a warm one. Then the unpacking of the editor's bitmaps at each size, as
// an editor opening at that size does it: every picture once, the panel
// shared. Figures only, best and median of a few runs; no test.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vstgui/bitmap_resource.h"
#include "platform/vstgui/scale_factor.h"
#include "platform/vstgui/shared_resource_pixels.h"
#include "resources/embedded_bitmaps.h"

namespace {

constexpr int kRuns = 7;
constexpr long kBitmapIds[] = {12128, 12129, 12151, 12152, 12171, 12173, 12177, 12181, 12200,
                               19991, 19992, 19993, 19994, 19995, 19996, 19997, 19998, 19999};

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Summary {
    double best;
    double median;
};

Summary summarize(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// Share of the file's pages in the page cache, 0 to 1; negative if unknown.
double residentShare(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    double share = -1;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = sysconf(_SC_PAGESIZE);
            const std::size_t pages = (static_cast<std::size_t>(st.st_size) + page - 1) / page;
            std::vector<unsigned char> in(pages);
            if (mincore(map, static_cast<std::size_t>(st.st_size), in.data()) == 0) {
                share =
                    static_cast<double>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) /
                    static_cast<double>(pages);
            }
            munmap(map, static_cast<std::size_t>(st.st_size));
        }
    }
    close(fd);
    return share;
}

bool evict(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const bool ok = fdatasync(fd) == 0 && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(fd);
    return ok;
}

// dlopen in a child process, so that every load is a first one; seconds, or
// negative when the module does not load.
double loadInChild(const std::string& path) {
    int channel[2];
    if (pipe(channel) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const double start = seconds();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        double taken = seconds() - start;
        if (handle == nullptr) {
            taken = -1;
        }
        const ssize_t written = write(channel[1], &taken, sizeof taken);
        _exit(written == sizeof taken ? 0 : 1);
    }
    close(channel[1]);
    double taken = -1;
    if (child < 0 || read(channel[0], &taken, sizeof taken) != sizeof taken) {
        taken = -1;
    }
    close(channel[0]);
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    return taken;
}

void measureModule(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        std::printf("%s: not found\n", path.c_str());
        return;
    }
    std::vector<double> cold, warm;
    double residentAfterEvict = 1;
    for (int run = 0; run < kRuns; ++run) {
        if (!evict(path)) {
            std::printf("%s: cannot drop it from the page cache\n", path.c_str());
            return;
        }
        residentAfterEvict = std::min(residentAfterEvict, residentShare(path));
        cold.push_back(loadInChild(path));
        warm.push_back(loadInChild(path));
    }
    if (std::any_of(cold.begin(), cold.end(), [](double t) { return t < 0; }) ||
        std::any_of(warm.begin(), warm.end(), [](double t) { return t < 0; })) {
        std::printf("%s: dlopen fails\n", path.c_str());
        return;
    }
    const Summary c = summarize(cold), w = summarize(warm);
    std::printf(
        "%-60s %9.2f MiB  cold %7.2f ms (median %7.2f)  warm %6.2f ms (median %6.2f)  resident after drop %3.0f %%\n",
        path.c_str(), static_cast<double>(st.st_size) / (1024.0 * 1024.0), c.best * 1e3, c.median * 1e3, w.best * 1e3,
        w.median * 1e3, residentAfterEvict * 100);
}

void measureUnpacking() {
    std::printf(
        "\nUnpacking the editor's bitmaps as an editor opens (all %zu pictures of one size, the panel shared):\n",
        std::size(kBitmapIds));
    for (const int percent : VSTGUI::kEditorSizes) {
        std::size_t packedBytes = 0;
        for (const long id : kBitmapIds) {
            if (const auto bitmap = findEmbeddedBitmap(static_cast<int>(VSTGUI::scaledResourceId(id, percent)))) {
                packedBytes += bitmap->packedSize;
            }
        }
        std::vector<double> times;
        std::size_t pixelBytes = 0;
        bool complete = true;
        for (int run = 0; run < kRuns; ++run) {
            std::vector<std::shared_ptr<const VSTGUI::PixelSurface>> held;
            const double start = seconds();
            for (const long id : kBitmapIds) {
                held.push_back(VSTGUI::sharedResourcePixels(VSTGUI::scaledResourceId(id, percent)));
            }
            times.push_back(seconds() - start);
            pixelBytes = 0;
            for (const auto& pixels : held) {
                complete = complete && pixels != nullptr;
                pixelBytes += pixels ? pixels->data().size() * sizeof(VSTGUI::Pixel) : 0;
            }
        }
        const Summary s = summarize(times);
        std::printf("  %3d %%: %7.2f ms (median %7.2f)  packed %6.2f MiB  unpacked %6.2f MiB%s\n", percent,
                    s.best * 1e3, s.median * 1e3, static_cast<double>(packedBytes) / (1024.0 * 1024.0),
                    static_cast<double>(pixelBytes) / (1024.0 * 1024.0), complete ? "" : "  (some pictures missing)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> modules(argv + 1, argv + argc);
    if (modules.empty()) {
        modules = {QUORVAL_VST_MODULE, QUORVAL_LV2_MODULE, QUORVAL_LV2_UI_MODULE};
    }
    std::printf("Loading each module, best of %d (cold: its pages dropped from the page cache first):\n", kRuns);
    for (const std::string& path : modules) {
        measureModule(path);
    }
    measureUnpacking();
    return 0;
}
