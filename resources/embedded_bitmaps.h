// Bitmap resources linked into the Linux library, looked up by resource number.
// The Windows DLL gets the same pictures through its resource script instead.
#pragma once

#include <cstddef>

struct EmbeddedBitmap {
    int id;                        // resource number, e.g. 12128 for the panel
    int width;                     // pixels
    int height;                    // pixels; a film strip's full height
    const unsigned char* bmpData;  // the complete .bmp file, headers included
    std::size_t bmpSize;           // bytes at bmpData
};

// nullptr if no bitmap with that number is embedded.
const EmbeddedBitmap* findEmbeddedBitmap(int id);
