// The editor's bitmaps: sizes and frame layouts the controls rely on, the
// agreement between the panel and every crop or first frame drawn over it,
// and the packed form they are stored in, which must unpack to exactly the
// committed pictures.
#include "tests/editor/bmp_pixels.h"
#include "platform/vstgui/bitmap_decoder.h"
#include "platform/vstgui/bitmap_resource.h"
#include "platform/vstgui/bitmap_unpacker.h"
#include "platform/vstgui/scale_factor.h"
#include "platform/vstgui/shared_resource_pixels.h"
#include "resources/embedded_bitmaps.h"
#include "resources/packed_bitmap_format.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Resource {
    int id;
    int width;
    int height;
    int frames;
    int panelX;  // where frame 0 lies on the panel; -1 when it is no part of the panel
    int panelY;
};

constexpr int H = 309;
constexpr Resource kResources[] = {
    {12128, 400, 309, 1, 0, 0},       {12129, 106, 234, 3, 262, 46},   {12151, 100, 43, 1, 150, 66},
    {12152, 113, 46, 1, 143, 110},    {12173, 114, 2394, 21, 28, 143}, {12171, 114, 4674, 41, 143, 143},
    {12177, 114, 6954, 61, 258, 143}, {12181, 70, 490, 7, 50, 50},     {12200, 400, 276, 1, -1, -1},
    {19991, 12, 56, 4, 327, H - 31},  {19992, 12, 56, 4, 327, H - 15}, {19993, 12, 56, 4, 119, H - 15},
    {19994, 12, 56, 4, 55, H - 15},   {19995, 12, 56, 4, 302, H - 31}, {19996, 12, 56, 4, 302, H - 15},
    {19997, 31, 70, 5, 269, H - 24},  {19998, 12, 56, 4, 119, H - 31}, {19999, 12, 56, 4, 55, H - 31},
};

class BitmapResource : public testing::TestWithParam<Resource> {};

TEST_P(BitmapResource, HasItsSizeAndWholeFrames) {
    const Resource& r = GetParam();
    const auto embedded = findEmbeddedBitmap(r.id);
    ASSERT_TRUE(embedded.has_value());
    EXPECT_EQ(embedded->id, r.id);
    EXPECT_EQ(VSTGUI::bitmapResourceSize(r.id), VSTGUI::CPoint(r.width, r.height)) << "the size told without unpacking";
    const BmpPixels image(r.id);
    ASSERT_TRUE(image.valid()) << "does not unpack";
    EXPECT_EQ(image.width(), r.width);
    EXPECT_EQ(image.height(), r.height);
    EXPECT_EQ(r.height % r.frames, 0);
}

TEST_P(BitmapResource, FirstFrameIsThePanelAtItsPlace) {
    const Resource& r = GetParam();
    if (r.panelX < 0)
        GTEST_SKIP() << "not drawn over the panel";
    const BmpPixels panel(12128), image(r.id);
    ASSERT_TRUE(panel.valid() && image.valid());
    const int frameHeight = r.height / r.frames;
    int differing = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < r.width; ++x)
            differing += !(image.at(x, y) == panel.at(r.panelX + x, r.panelY + y));
    EXPECT_EQ(differing, 0) << "pixels of frame 0 that differ from the panel";
}

TEST_P(BitmapResource, EveryFurtherFrameShowsADifferentState) {
    const Resource& r = GetParam();
    const BmpPixels image(r.id);
    ASSERT_TRUE(image.valid());
    const int frameHeight = r.height / r.frames;
    for (int f = 1; f < r.frames; ++f) {
        // frames 2 and 3 of the arrow buttons are the same lighter arrow by design
        if (r.frames == 4 && f == 3)
            continue;
        int differing = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < r.width; ++x)
                differing += !(image.at(x, f * frameHeight + y) == image.at(x, (f - 1) * frameHeight + y));
        EXPECT_GT(differing, 0) << "frame " << f << " repeats frame " << f - 1;
    }
}

INSTANTIATE_TEST_SUITE_P(AllResources, BitmapResource, testing::ValuesIn(kResources),
                         [](const testing::TestParamInfo<Resource>& info) { return std::to_string(info.param.id); });

TEST(BitmapResources, UnknownNumberHasNoBitmap) {
    for (long id : {0L, -1L, 12130L, 52128L + 20000L, 0x7FFFFFFFL}) {
        EXPECT_FALSE(findEmbeddedBitmap(static_cast<int>(id)).has_value()) << id;
        EXPECT_FALSE(VSTGUI::loadBitmapResource(id).has_value()) << id;
        EXPECT_FALSE(VSTGUI::bitmapResourceSize(id).has_value()) << id;
        EXPECT_EQ(VSTGUI::sharedResourcePixels(id), nullptr) << id;
    }
}

// The white pointer on the knob's skirt must point where the printed scale has
// its mark: 270 degrees from 7:30 to 4:30, in equal steps per frame.
struct Knob {
    int id;
    int frames;
    double innerRadius, outerRadius;  // the band of the skirt that only the pointer lights
};

class KnobStrip : public testing::TestWithParam<Knob> {};

TEST_P(KnobStrip, PointerTurnsInEqualStepsFromSevenThirtyToFourThirty) {
    const Knob& k = GetParam();
    const BmpPixels strip(k.id);
    ASSERT_TRUE(strip.valid());
    const int size = strip.width();
    const double c = size / 2.0;
    for (int f = 0; f < k.frames; ++f) {
        double sx = 0, sy = 0;
        int lit = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                const double r = std::hypot(dx, dy);
                const Pixel p = strip.at(x, f * size + y);
                if (r < k.innerRadius || r > k.outerRadius || p.r < 200 || p.g < 200 || p.b < 190)
                    continue;
                sx += dx;
                sy += dy;
                ++lit;
            }
        ASSERT_GT(lit, 3) << "no pointer found in frame " << f;
        const double angle = std::atan2(sx, -sy) * 180.0 / std::numbers::pi;  // clockwise from 12
        const double expected = -135.0 + 270.0 * f / (k.frames - 1);
        EXPECT_NEAR(angle, expected, 2.5) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKnobs, KnobStrip,
                         testing::Values(Knob{12173, 21, 24.0, 29.0}, Knob{12171, 41, 24.0, 29.0},
                                         Knob{12177, 61, 24.0, 29.0}, Knob{12181, 7, 15.0, 18.0}),
                         [](const testing::TestParamInfo<Knob>& info) { return std::to_string(info.param.id); });

// The meter's printed marks sit where the needle points for 0, 3, 6, 12 and 24
// dB of gain reduction: value 1 - 10^(-dB/20), angle 120 - 60 * value degrees
// about the pivot (200,155), the drawn needle covering the pixels to its lower right.
TEST(MeterFace, MarksLieUnderTheNeedleForTheirGainReductions) {
    const BmpPixels face(12151);
    ASSERT_TRUE(face.valid());
    for (double db : {0.0, 3.0, 6.0, 12.0, 24.0}) {
        const double v = 1.0 - std::pow(10.0, -db / 20.0);
        const double theta = (120.0 - 60.0 * v) * std::numbers::pi / 180.0;
        int brightest = 0;
        for (double r = 65.0; r <= 73.0; r += 0.5) {
            const int x = static_cast<int>(200.5 + r * std::cos(theta)) - 150;
            const int y = static_cast<int>(155.5 - r * std::sin(theta)) - 66;
            const Pixel p = face.at(x, y);
            brightest = std::max(brightest, (p.r + p.g + p.b) / 3);
        }
        EXPECT_GT(brightest, 150) << "no printed mark under the needle at -" << db << " dB";
    }
}

}  // namespace

// The names at either end of the preset strip stand as far from their edges.
TEST(PresetStrip, NamesAtBothEndsKeepEqualMargins) {
    const BmpPixels panel(12128);
    ASSERT_TRUE(panel.valid());
    const auto printedColumn = [&](int x) {
        for (int y = 277; y < 309; ++y) {
            const Pixel p = panel.at(x, y);
            if (p.r + p.g + p.b > 3 * 100)
                return true;
        }
        return false;
    };
    int left = 0;  // columns left of the first button hold only "KRV"
    while (left < 55 && !printedColumn(left))
        ++left;
    int right = 0;  // columns right of the last button only the maker's name
    while (right < 60 && !printedColumn(399 - right))
        ++right;
    EXPECT_GE(left, 8);
    EXPECT_GE(right, 8);
    EXPECT_LE(std::abs(left - right), 1) << "left margin " << left << ", right margin " << right;
}

// Every bitmap exists at 150 % and 200 % too, under its number + 20000 and
// + 40000, cut at the window pixels its control covers at that size, and
// its first frame is the panel of that size at that place.
struct SizedResource {
    Resource resource;
    int percent;
};

class ScaledBitmapResource : public testing::TestWithParam<SizedResource> {};

TEST_P(ScaledBitmapResource, IsCutAtItsControlsWindowPixelsAndStartsWithThePanelThere) {
    const Resource& r = GetParam().resource;
    const VSTGUI::ScaleFactor scale(GetParam().percent);
    const int offset = GetParam().percent == 150 ? 20000 : 40000;
    const int left = r.panelX < 0 ? 0 : r.panelX, top = r.panelY < 0 ? 0 : r.panelY;
    const int frameHeight = r.height / r.frames;
    const int width = scale.toWindow(left + r.width) - scale.toWindow(left);
    const int scaledFrame = scale.toWindow(top + frameHeight) - scale.toWindow(top);
    const BmpPixels image(r.id + offset);
    ASSERT_TRUE(image.valid());
    EXPECT_EQ(width, image.width());
    ASSERT_EQ(scaledFrame * r.frames, image.height());
    if (r.panelX < 0)
        return;
    const BmpPixels panel(12128 + offset);
    ASSERT_TRUE(panel.valid());
    int differing = 0;
    for (int y = 0; y < scaledFrame; ++y)
        for (int x = 0; x < width; ++x)
            differing += !(image.at(x, y) == panel.at(scale.toWindow(left) + x, scale.toWindow(top) + y));
    EXPECT_EQ(differing, 0) << "pixels of frame 0 that differ from the panel";
}

std::vector<SizedResource> everyScaledResource() {
    std::vector<SizedResource> all;
    for (int percent : {150, 200})
        for (const Resource& r : kResources)
            all.push_back({r, percent});
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllResources, ScaledBitmapResource, testing::ValuesIn(everyScaledResource()),
                         [](const testing::TestParamInfo<SizedResource>& info) {
                             return std::to_string(info.param.resource.id) + "at" + std::to_string(info.param.percent);
                         });

// Every picture of every size, unpacked, is the committed file pixel for
// pixel, whether it takes the panel's shared pixels or unpacks the panel itself.
class PackedBitmap : public testing::TestWithParam<SizedResource> {};

std::vector<unsigned char> committedFile(int id, int percent) {
    std::string path = QUORVAL_BITMAP_DIR;
    if (percent != 100)
        path.append("/").append(std::to_string(percent));
    path.append("/").append(std::to_string(id)).append(".bmp");
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(PackedBitmap, UnpacksToTheCommittedPicture) {
    const int id = GetParam().resource.id;
    const int percent = GetParam().percent;
    const long resourceId = VSTGUI::scaledResourceId(id, percent);
    const std::vector<unsigned char> file = committedFile(id, percent);
    const auto committed = VSTGUI::decodeBmpFile(file.data(), file.size());
    ASSERT_TRUE(committed.has_value()) << "the committed file of " << resourceId << " does not read";
    const auto alone = VSTGUI::loadBitmapResource(resourceId);
    ASSERT_TRUE(alone.has_value());
    EXPECT_TRUE(*alone == *committed) << resourceId << " unpacks to other pixels";
    const auto shared = VSTGUI::sharedResourcePixels(resourceId);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(*shared == *committed) << resourceId << " unpacks to other pixels with the panel's shared pixels";
}

std::vector<SizedResource> everyResourceAtEverySize() {
    std::vector<SizedResource> all;
    for (int percent : VSTGUI::kEditorSizes)
        for (const Resource& r : kResources)
            all.push_back({r, percent});
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllResources, PackedBitmap, testing::ValuesIn(everyResourceAtEverySize()),
                         [](const testing::TestParamInfo<SizedResource>& info) {
                             return std::to_string(info.param.resource.id) + "at" + std::to_string(info.param.percent);
                         });

// A small packed picture made by hand, so that the stored form's meaning is
// pinned apart from the packer: green taken from blue and red, rows told as
// differences from a frame before or from a base picture, in runs of
// unchanged pixels and of pixels told byte by byte.
struct HandPacked {
    std::uint32_t width = 2, height = 4, frameHeight = 2, baseId = 0, baseX = 0, baseY = 0;
    std::vector<unsigned char> rows;  // before deflate

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out(packed_bitmap::kHeaderSize);
        std::copy(std::begin(packed_bitmap::kMagic), std::end(packed_bitmap::kMagic), out.begin());
        packed_bitmap::writeU32(&out[packed_bitmap::kWidthAt], width);
        packed_bitmap::writeU32(&out[packed_bitmap::kHeightAt], height);
        packed_bitmap::writeU32(&out[packed_bitmap::kFrameHeightAt], frameHeight);
        packed_bitmap::writeU32(&out[packed_bitmap::kBaseIdAt], baseId);
        packed_bitmap::writeU32(&out[packed_bitmap::kBaseXAt], baseX);
        packed_bitmap::writeU32(&out[packed_bitmap::kBaseYAt], baseY);
        uLongf size = compressBound(static_cast<uLong>(rows.size()));
        std::vector<unsigned char> deflated(size);
        EXPECT_EQ(compress(deflated.data(), &size, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
        out.insert(out.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(size));
        return out;
    }
};

// Two frames of 2 x 2: frame 0 told plainly, frame 1 against frame 0 and the base.
HandPacked twoFrames() {
    HandPacked p;
    p.baseId = 12128;
    p.baseX = 1;
    const auto row = [&p](std::initializer_list<unsigned char> bytes) { p.rows.insert(p.rows.end(), bytes); };
    // no prediction; no pixel unchanged, two told: (b-g, g, r-g) = (10, 50, 20), (0xF6, 100, 5),
    // that is (r, g, b) = (70, 50, 60), (105, 100, 90)
    row({0, 0, 2, 10, 50, 20, 0xF6, 100, 5});
    // no prediction; one pixel unchanged from 0, one told: (5, 2, 3)
    row({0, 1, 1, 1, 2, 3});
    // frame 0's row 0; one pixel unchanged, the second one's green (and so all) one higher
    row({1, 1, 1, 0, 1, 0});
    // the base's row 1 from x = 1, both pixels unchanged
    row({255, 2, 0});
    return p;
}

VSTGUI::PixelSurface smallBase() {
    VSTGUI::PixelSurface base(4, 3);
    base.setPixel(1, 1, VSTGUI::packPixel({1, 2, 3, 255}));
    base.setPixel(2, 1, VSTGUI::packPixel({200, 100, 50, 255}));
    return base;
}

TEST(PackedForm, PredictorsAndColourBytesMeanWhatTheFormatSays) {
    const VSTGUI::PixelSurface base = smallBase();
    const std::vector<unsigned char> bytes = twoFrames().bytes();
    const auto info = VSTGUI::packedBitmapInfo(bytes.data(), bytes.size());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->size, VSTGUI::CPoint(2, 4));
    EXPECT_EQ(info->baseId, 12128);
    const auto picture = VSTGUI::unpackBitmap(bytes.data(), bytes.size(), &base);
    ASSERT_TRUE(picture.has_value());
    const VSTGUI::CColor expected[4][2] = {
        {{70, 50, 60, 255}, {105, 100, 90, 255}},
        {{0, 0, 0, 255}, {5, 2, 3, 255}},
        {{70, 50, 60, 255}, {106, 101, 91, 255}},
        {{1, 2, 3, 255}, {200, 100, 50, 255}},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(picture->color(x, y), expected[y][x]) << x << "," << y;
}

// Damaged stored data is refused whole, never read past or half unpacked.
TEST(PackedForm, DamagedDataIsRefused) {
    const VSTGUI::PixelSurface base = smallBase();
    struct Case {
        const char* what;
        void (*damage)(HandPacked&);
        bool hasBase = true;
    };
    const Case cases[] = {
        {"no base given", [](HandPacked&) {}, false},
        {"a base too small for the place", [](HandPacked& p) { p.baseX = 3; }},
        {"a base place beyond the base", [](HandPacked& p) { p.baseY = 0xFFFFFFF0u; }},
        {"a place without a base", [](HandPacked& p) { p.baseId = 0; }},
        {"a row from the base without a base",
         [](HandPacked& p) {
             p.baseId = 0;
             p.baseX = 0;
         }},
        {"a row from a frame before the first", [](HandPacked& p) { p.rows[9] = 1; }},
        {"a row from two frames back in the second frame", [](HandPacked& p) { p.rows[15] = 2; }},
        {"a row too few", [](HandPacked& p) { p.rows.resize(p.rows.size() - 3); }},
        {"a byte too few", [](HandPacked& p) { p.rows.pop_back(); }},
        {"a byte too many", [](HandPacked& p) { p.rows.push_back(0); }},
        {"runs longer than the row", [](HandPacked& p) { p.rows[22] = 3; }},
        {"told pixels beyond the row",
         [](HandPacked& p) {
             p.rows.resize(22);
             p.rows.insert(p.rows.end(), {1, 2, 0, 0, 0, 0, 0, 0});
         }},
        {"a run pair of two zeros",
         [](HandPacked& p) {
             p.rows.resize(22);
             p.rows.insert(p.rows.end(), {0, 0, 2, 0});
         }},
        {"a count of too many bytes",
         [](HandPacked& p) {
             p.rows.resize(22);
             p.rows.insert(p.rows.end(), {0x82, 0x80, 0x80, 0x00, 0});
         }},
        {"a frame height that does not divide the height", [](HandPacked& p) { p.frameHeight = 3; }},
        {"no frame height", [](HandPacked& p) { p.frameHeight = 0; }},
        {"no width", [](HandPacked& p) { p.width = 0; }},
        {"an impossible height", [](HandPacked& p) { p.height = 0x80000000u; }},
    };
    for (const Case& c : cases) {
        HandPacked p = twoFrames();
        c.damage(p);
        const std::vector<unsigned char> bytes = p.bytes();
        EXPECT_FALSE(VSTGUI::unpackBitmap(bytes.data(), bytes.size(), c.hasBase ? &base : nullptr).has_value())
            << c.what;
    }

    const std::vector<unsigned char> good = twoFrames().bytes();
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, packed_bitmap::kHeaderSize, good.size() - 1})
        EXPECT_FALSE(VSTGUI::unpackBitmap(good.data(), size, &base).has_value()) << "cut to " << size << " bytes";
    std::vector<unsigned char> trailing = good;
    trailing.push_back(0);
    EXPECT_FALSE(VSTGUI::unpackBitmap(trailing.data(), trailing.size(), &base).has_value()) << "bytes after the stream";
    std::vector<unsigned char> flipped = good;
    flipped[packed_bitmap::kHeaderSize + 4] ^= 0x40;
    EXPECT_FALSE(VSTGUI::unpackBitmap(flipped.data(), flipped.size(), &base).has_value()) << "a damaged stream";
    std::vector<unsigned char> wrongMagic = good;
    wrongMagic[3] = '2';
    EXPECT_FALSE(VSTGUI::packedBitmapInfo(wrongMagic.data(), wrongMagic.size()).has_value());
    EXPECT_FALSE(VSTGUI::unpackBitmap(nullptr, 0, nullptr).has_value());
}
