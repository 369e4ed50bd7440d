#include "bitmap_resource.h"

#include "bitmap_decoder.h"

#if QUORVAL_HAVE_RESOURCES
#include "embedded_bitmaps.h"
#endif

namespace VSTGUI {

std::optional<PixelSurface> loadBitmapResource(long resourceId) {
#if QUORVAL_HAVE_RESOURCES
    if (resourceId < 0 || resourceId > 0x7FFFFFFF) {
        return std::nullopt;
    }
    const EmbeddedBitmap* bitmap = findEmbeddedBitmap(static_cast<int>(resourceId));
    if (bitmap == nullptr) {
        return std::nullopt;
    }
    return decodeBmpFile(bitmap->bmpData, bitmap->bmpSize);
#else
    (void)resourceId;
    return std::nullopt;
#endif
}

} // namespace VSTGUI
