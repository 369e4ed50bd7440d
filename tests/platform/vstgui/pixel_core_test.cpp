#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/vstgui/bitmap_decoder.h"
#include "tests/platform/vstgui/gui_test_support.h"
#include "platform/vstgui/png_writer.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// Scans the whole surface, so a total equal to the expected area shows that nothing was painted
// beyond the few pixels a test looks at directly.
int countColor(const PixelSurface& s, CColor c) {
    int n = 0;
    for (CCoord y = 0; y < s.height(); ++y) {
        for (CCoord x = 0; x < s.width(); ++x) {
            n += s.color(x, y) == c ? 1 : 0;
        }
    }
    return n;
}

TEST(PixelCore, LinesAreOnePixelInTheFrameColourWithoutTheirEndPoint) {
    PixelSurface surface(20, 20, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFrameColor(kGreenCColor);
    context.moveTo(CPoint(2, 3));
    context.lineTo(CPoint(12, 3));
    EXPECT_EQ(surface.color(2, 3), kGreenCColor);
    EXPECT_EQ(surface.color(11, 3), kGreenCColor);
    EXPECT_EQ(surface.color(12, 3), kBlackCColor) << "the end point is left out, as GDI does";
    // x runs from 2 to 11, and 12 - 2 = 10 pixels.
    EXPECT_EQ(countColor(surface, kGreenCColor), 10);

    // The end point in row 10 is left out as well, so the line covers rows 0 to 9.
    context.drawLine(CPoint(0, 0), CPoint(5, 10));  // steep: one pixel per row
    for (CCoord y = 0; y < 10; ++y) {
        int inRow = 0;
        for (CCoord x = 0; x < 20; ++x) {
            // Row 3 already holds the ten pixels of the horizontal line in the same green, so it
            // is kept out of the count.
            inRow += surface.color(x, y) == kGreenCColor && y != 3 ? 1 : 0;
        }
        if (y != 3) {
            EXPECT_EQ(inRow, 1) << "row " << y;
        }
    }
}

TEST(PixelCore, DrawingOffsetShiftsEveryOperationAndClipStaysOnTheSurface) {
    PixelSurface surface(30, 30, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setOffset(CPoint(10, 5));
    context.setFillColor(kRedCColor);
    // Shifted by (10, 5), the 4 by 2 rectangle covers x 10 to 13 and y 5 to 6, which makes the 8
    // red pixels counted below.
    context.fillRect(CRect(0, 0, 4, 2));
    EXPECT_EQ(surface.color(10, 5), kRedCColor);
    EXPECT_EQ(surface.color(13, 6), kRedCColor);
    EXPECT_EQ(surface.color(14, 6), kBlackCColor);
    EXPECT_EQ(surface.color(0, 0), kBlackCColor);
    EXPECT_EQ(countColor(surface, kRedCColor), 8);

    CBitmap* bitmap = solidBitmap(4, 4, kBlueCColor);
    // The destination is shifted too, so (1, 1) lands on (11, 6), a pixel that was red until now.
    bitmap->draw(&context, CRect(1, 1, 3, 3));
    EXPECT_EQ(surface.color(11, 6), kBlueCColor);
    bitmap->forget();

    // Far outside and huge rectangles and lines are clipped, never written.
    context.fillRect(CRect(-1000000, -1000000, 1000000, 1000000));
    // The line takes the colour of the fill, so the count of 900 holds only if the fill reached
    // the whole surface, blue pixels included, and the line left no other colour behind.
    context.setFrameColor(kRedCColor);
    context.drawLine(CPoint(-500000, 3), CPoint(500000, 3));
    EXPECT_EQ(countColor(surface, kRedCColor), 30 * 30);
}

TEST(PixelCore, BitmapsDrawOpaqueOrWithTheMagentaKeyFromAnOffset) {
    // 4x2 picture: left column magenta, the rest numbered greys.
    PixelSurface picture(4, 2);
    for (CCoord y = 0; y < 2; ++y) {
        for (CCoord x = 0; x < 4; ++x) {
            // Levels run from 30 to 240 and so fit a byte. Each grey names its place: column 2 of
            // row 1 is 30 * (4 + 2 + 1) = 210.
            const auto level = static_cast<unsigned char>(30 * (y * 4 + x + 1));
            picture.setPixel(x, y, packPixel(x == 0 ? kMagentaCColor : CColor{level, level, level, 255}));
        }
    }
    CBitmap* bitmap = new CBitmap(picture);
    PixelSurface opaque(6, 6, kWhiteCColor);
    PixelSurface keyed(6, 6, kWhiteCColor);
    CDrawContext opaqueContext(nullptr, &opaque);
    CDrawContext keyedContext(nullptr, &keyed);

    // The rectangle is three pixels wide, so picture columns 0 to 2 are drawn. Picture pixel (2,
    // 1) ends up at (3, 2), where level 210 is expected.
    bitmap->draw(&opaqueContext, CRect(1, 1, 4, 3), CPoint(0, 0));
    bitmap->drawTransparent(&keyedContext, CRect(1, 1, 4, 3), CPoint(0, 0));
    EXPECT_EQ(opaque.color(1, 1), kMagentaCColor);
    EXPECT_EQ(keyed.color(1, 1), kWhiteCColor) << "the key colour shows what was under it";
    EXPECT_EQ(keyed.color(2, 1), opaque.color(2, 1));
    EXPECT_EQ(greyLevel(opaque, 3, 2), 30 * 7);

    // From an offset inside the picture; the rectangle is cut to the picture.
    bitmap->draw(&opaqueContext, CRect(0, 4, 6, 6), CPoint(2, 1));
    // Starting at (2, 1), only two pixels of one row are left of the picture, levels 210 and 240.
    // The rest of the 6 by 2 rectangle must stay white.
    EXPECT_EQ(greyLevel(opaque, 0, 4), 30 * 7);
    EXPECT_EQ(greyLevel(opaque, 1, 4), 30 * 8);
    EXPECT_EQ(opaque.color(2, 4), kWhiteCColor);
    EXPECT_EQ(opaque.color(0, 5), kWhiteCColor);
    bitmap->forget();
}

TEST(PixelCore, OffscreenComposesAndCopiesOneRectangleToTheTarget) {
    PixelSurface window(40, 40, kWhiteCColor);
    CDrawContext context(nullptr, &window);
    context.setOffset(CPoint(2, 3));
    COffscreenContext offscreen(nullptr, 40, 40, kBlackCColor);
    EXPECT_EQ(offscreen.getSurface().color(39, 39), kBlackCColor) << "cleared to the colour given";
    offscreen.setFillColor(kRedCColor);
    offscreen.fillRect(CRect(10, 10, 20, 20));
    // The point is the place in the offscreen to copy from and the rectangle the place in the
    // target. The offset (2, 3) moves the target to x 12 to 16 and y 13 to 17, which is 25 pixels.
    offscreen.copyFrom(&context, CRect(10, 10, 15, 15), CPoint(10, 10));
    EXPECT_EQ(window.color(12, 13), kRedCColor) << "destination shifted by its drawing offset";
    EXPECT_EQ(window.color(16, 17), kRedCColor);
    EXPECT_EQ(window.color(17, 18), kWhiteCColor);
    EXPECT_EQ(window.color(11, 13), kWhiteCColor);
    EXPECT_EQ(countColor(window, kRedCColor), 25);

    // A negative width counts as zero instead of reaching the allocation as a huge number.
    COffscreenContext empty(nullptr, -5, 10);
    EXPECT_EQ(empty.getWidth(), 0);
    empty.fillRect(CRect(0, 0, 10, 10));  // nothing to draw on, no harm
}

TEST(PixelCore, RectOutlineUsesTheOuterPixels) {
    PixelSurface surface(10, 10, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFrameColor(kWhiteCColor);
    context.setFillColor(kBlueCColor);
    // The outline lies inside the rectangle, on columns 1 and 4 and rows 1 and 3. That leaves only
    // (2, 2) and (3, 2) for the fill, and (5, 4) is already outside.
    context.drawRect(CRect(1, 1, 5, 4), kDrawFilledAndStroked);
    EXPECT_EQ(surface.color(1, 1), kWhiteCColor);
    EXPECT_EQ(surface.color(4, 3), kWhiteCColor);
    EXPECT_EQ(surface.color(2, 2), kBlueCColor);
    EXPECT_EQ(surface.color(5, 4), kBlackCColor);
}

// A 3x2 24-bit bottom-up .bmp: rows padded to 12 bytes.
std::vector<unsigned char> tinyBmp() {
    // Three pixels of three bytes make 9, padded to the next multiple of four: 12 bytes a row, 24
    // for both.
    std::vector<unsigned char> file(54 + 24, 0);
    // Writes the low byte first, as the format asks, whatever the byte order of the machine.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, 3);
    put32(22, 2);
    // Planes and bits per pixel are 16-bit fields; their high bytes stay zero from the vector's
    // initial fill.
    file[26] = 1;
    file[28] = 24;
    // Bottom row first: (0,1) red; top row: (2,0) blue, in BGR order.
    file[54 + 2] = 255;           // bottom row, pixel 0: red
    // Skips the first stored row (12 bytes) and two pixels (6 bytes); blue comes first in a pixel.
    file[54 + 12 + 6 + 0] = 255;  // top row, pixel 2: blue
    return file;
}

TEST(BitmapDecoding, ReadsBottomUpRowsWithPaddingAndRefusesDamagedFiles) {
    const std::vector<unsigned char> file = tinyBmp();
    const auto picture = decodeBmpFile(file.data(), file.size());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 2);
    EXPECT_EQ(picture->color(0, 1), kRedCColor);
    EXPECT_EQ(picture->color(2, 0), kBlueCColor);
    EXPECT_EQ(picture->color(0, 0), kBlackCColor);

    // The packed DIB of a module resource is the file without its 14-byte header.
    const auto dib = decodePackedDib(file.data() + 14, file.size() - 14);
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(*dib, *picture);

    // The byte dropped is only padding of the last row, yet the file is refused: rows must be
    // present in full, padding included.
    EXPECT_FALSE(decodeBmpFile(file.data(), file.size() - 1).has_value()) << "truncated pixels";
    EXPECT_FALSE(decodeBmpFile(file.data(), 20).has_value());
    EXPECT_FALSE(decodeBmpFile(nullptr, 0).has_value());
    std::vector<unsigned char> compressed = file;
    // Byte 30 is the low byte of the compression field; the pixels themselves are unchanged.
    compressed[30] = 1;  // RLE8
    EXPECT_FALSE(decodeBmpFile(compressed.data(), compressed.size()).has_value());
    std::vector<unsigned char> huge = file;
    // This is the top byte of the width, which becomes 0x7F000003. At three bytes a pixel a row no
    // longer fits 32 bits, so the size check must hold up against overflow.
    huge[21] = 0x7F;  // width 2^31-ish
    EXPECT_FALSE(decodeBmpFile(huge.data(), huge.size()).has_value());
}

TEST(BitmapDecoding, UnknownResourceGivesAnEmptyBitmapThatDrawsNothing) {
    CBitmap* missing = new CBitmap(-42L);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    PixelSurface surface(4, 4, kWhiteCColor);
    CDrawContext context(nullptr, &surface);
    missing->draw(&context, CRect(0, 0, 4, 4));
    missing->drawTransparent(&context, CRect(0, 0, 4, 4));
    // Comparing whole surfaces shows that neither call changed a single pixel.
    EXPECT_EQ(surface, PixelSurface(4, 4, kWhiteCColor));
    missing->forget();
}

TEST(PngSnapshot, StoredBlocksHoldTheRgbRowsOfTheSurface) {
    PixelSurface surface(3, 2, kBlackCColor);
    // Three different channel values, so that a swapped channel order would show in the bytes.
    surface.setPixel(1, 0, packPixel(CColor{1, 2, 3, 255}));
    surface.setPixel(2, 1, packPixel(kWhiteCColor));
    const std::vector<unsigned char> png = encodePng(surface);
    // 8 bytes of signature, 25 for the IHDR chunk (length, type, 13 bytes of data, checksum) and
    // 12 for a chunk without data.
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    // PNG numbers are big-endian: the width fills bytes 16 to 19 and the height 20 to 23, so small
    // values sit in the last byte.
    EXPECT_EQ(png[19], 3);  // width
    EXPECT_EQ(png[23], 2);  // height
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 2);  // RGB
    // IDAT: zlib header, one stored block, then the filtered rows.
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(std::memcmp(png.data() + idat + 4, "IDAT", 4), 0);
    // Steps over the chunk's length and type, then over the two bytes of the zlib header.
    const unsigned char* block = png.data() + idat + 8 + 2;
    EXPECT_EQ(block[0], 1) << "final stored block";
    // Unlike the chunk fields, the block length is little-endian. Its complement follows in two
    // more bytes, hence the rows begin at block + 5.
    const unsigned length = block[1] | (block[2] << 8);
    EXPECT_EQ(length, 2u * (1 + 3 * 3));
    const unsigned char* rows = block + 5;
    // Each row opens with filter byte 0. The first then holds black, 1 2 3, black; the second two
    // black pixels and a white one.
    const unsigned char expected[] = {0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255};
    EXPECT_EQ(std::memcmp(rows, expected, sizeof expected), 0);
}

}  // namespace

namespace {

// Compares the written file with a fresh encoding of the frame's surface, so the layout of the
// bytes is left to the test above.
TEST(PngSnapshot, HeadlessHostWritesItsFrameAndRefusesWithoutOne) {
    using namespace VSTGUI;
    HeadlessHost host;
    // In the test's working folder, inside the build tree: under Wine the
    // system's temporary folder lies in the prefix, which a test's own HOME
    // leaves without a profile to write to.
    const std::string path = "quorval_snapshot_test.png";
    EXPECT_FALSE(host.writePng(path)) << "no frame opened yet";
    CFrame frame(CRect(0, 0, 8, 4), host.window(), nullptr);
    // The frame takes over the new view's reference, so the test doesn't forget it.
    frame.addView(new guitest::ProbeView(CRect(0, 0, 2, 2)));
    ASSERT_TRUE(host.writePng(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Ample room: the rows of an 8 by 4 picture come to 4 * (1 + 24) = 100 bytes, plus the chunks
    // around them.
    std::vector<unsigned char> written(4096);
    // Cut to the number of bytes read, so the comparison below also checks the length.
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(written, encodePng(frame.getSurface()));
    // ProbeView fills itself red only in draw, and the test never asks for a draw itself.
    EXPECT_EQ(frame.getSurface().color(1, 1), kRedCColor) << "the snapshot brought the frame up to date";
    EXPECT_FALSE(host.writePng("/nonexistent-dir/x.png"));
}

}  // namespace
