#include "platform/vstgui/bitmap_resource.h"

#include "platform/vstgui/bitmap_decoder.h"

#if QUORVAL_HAVE_RESOURCES
#include "resources/embedded_bitmaps.h"
#endif

namespace VSTGUI {

#if QUORVAL_HAVE_RESOURCES
namespace {

const EmbeddedBitmap* embeddedBitmap(long resourceId) {
    if (resourceId < 0 || resourceId > 0x7FFFFFFF) {
        return nullptr;
    }
    return findEmbeddedBitmap(static_cast<int>(resourceId));
}

}  // namespace
#endif

std::optional<PixelSurface> loadBitmapResource(long resourceId) {
#if QUORVAL_HAVE_RESOURCES
    if (const EmbeddedBitmap* bitmap = embeddedBitmap(resourceId)) {
        return decodeBmpFile(bitmap->bmpData, bitmap->bmpSize);
    }
#endif
    (void)resourceId;
    return std::nullopt;
}

std::optional<CPoint> bitmapResourceSize(long resourceId) {
#if QUORVAL_HAVE_RESOURCES
    if (const EmbeddedBitmap* bitmap = embeddedBitmap(resourceId)) {
        return CPoint(bitmap->width, bitmap->height);
    }
#endif
    (void)resourceId;
    return std::nullopt;
}

}  // namespace VSTGUI
