#include "platform/vstgui/bitmap_resource.h"

#include "platform/vstgui/bitmap_unpacker.h"

#if QUORVAL_HAVE_RESOURCES
#include "resources/embedded_bitmaps.h"
#endif

namespace VSTGUI {

namespace {

struct PackedResource {
    const unsigned char* data;
    std::size_t size;
    PackedBitmapInfo info;
};

std::optional<PackedResource> packedResource(long resourceId) {
#if QUORVAL_HAVE_RESOURCES
    if (resourceId <= 0 || resourceId > 0x7FFFFFFF) {
        return std::nullopt;
    }
    const auto bitmap = findEmbeddedBitmap(static_cast<int>(resourceId));
    if (!bitmap) {
        return std::nullopt;
    }
    const auto info = packedBitmapInfo(bitmap->packedData, bitmap->packedSize);
    if (!info) {
        return std::nullopt;
    }
    return PackedResource{bitmap->packedData, bitmap->packedSize, *info};
#else
    (void)resourceId;
    return std::nullopt;
#endif
}

}  // namespace

std::optional<PixelSurface> loadBitmapResource(long resourceId, const BaseResourcePixels& basePixels) {
    const auto packed = packedResource(resourceId);
    if (!packed) {
        return std::nullopt;
    }
    std::shared_ptr<const PixelSurface> base;
    if (const long baseId = packed->info.baseId; baseId != 0) {
        // One level only, so that damaged data cannot send unpacking round in a circle.
        const auto baseResource = packedResource(baseId);
        if (baseId == resourceId || !baseResource || baseResource->info.baseId != 0) {
            return std::nullopt;
        }
        if (basePixels) {
            base = basePixels(baseId);
        } else if (auto own = loadBitmapResource(baseId)) {
            base = std::make_shared<const PixelSurface>(std::move(*own));
        }
        if (base == nullptr) {
            return std::nullopt;
        }
    }
    return unpackBitmap(packed->data, packed->size, base.get());
}

std::optional<CPoint> bitmapResourceSize(long resourceId) {
    const auto packed = packedResource(resourceId);
    return packed ? std::optional<CPoint>(packed->info.size) : std::nullopt;
}

}  // namespace VSTGUI
