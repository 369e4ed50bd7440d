#include "platform/vstgui/shared_resource_pixels.h"

#include <map>

#include "platform/vstgui/bitmap_resource.h"
#include "platform/vstgui/spin_lock.h"

namespace VSTGUI {

namespace {

struct Cache {
    SpinLock lock;
    // Weak: the cache itself keeps nothing alive.
    std::map<long, std::weak_ptr<const PixelSurface>> pixels;
};

Cache& cache() {
    static Cache shared;
    return shared;
}

}  // namespace

std::shared_ptr<const PixelSurface> sharedResourcePixels(long resourceId) {
    Cache& c = cache();
    {
        const SpinLockGuard guard(c.lock);
        auto found = c.pixels.find(resourceId);
        if (found != c.pixels.end()) {
            if (auto alive = found->second.lock()) {
                return alive;
            }
        }
    }
    // Decoded outside the lock; two threads decoding the same picture at
    // once both get a correct one, and the later one is kept.
    // A control's picture unpacked against the panel takes the panel's
    // shared pixels, so several pictures of one editor unpack it once.
    auto loaded = loadBitmapResource(resourceId, [](long baseId) { return sharedResourcePixels(baseId); });
    if (!loaded) {
        return nullptr;
    }
    auto decoded = std::make_shared<const PixelSurface>(std::move(*loaded));
    const SpinLockGuard guard(c.lock);
    // Entries of freed pictures go, so the map stays as small as the set of resources.
    for (auto it = c.pixels.begin(); it != c.pixels.end();) {
        it = it->second.expired() ? c.pixels.erase(it) : std::next(it);
    }
    c.pixels[resourceId] = decoded;
    return decoded;
}

}  // namespace VSTGUI
