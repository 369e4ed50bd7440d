#include <gtest/gtest.h>

#include "tests/platform/vstgui/gui_test_support.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// The flag belongs to the test, so it can still be read once the view is gone. It must outlive the
// view, because the destructor writes through the pointer.
struct DeathWatch : CView {
    explicit DeathWatch(bool* flag) : CView(CRect(0, 0, 10, 10)), destroyed(flag) {}
    ~DeathWatch() override { *destroyed = true; }
    bool* destroyed;
};

TEST(ReferenceCounting, LastForgetDeletesAndFrameTakesOverTheCreatorsReference) {
    bool destroyed = false;
    auto* view = new DeathWatch(&destroyed);
    // The count goes from 1 at creation to 2, so the forget below only takes it back to 1.
    view->remember();
    EXPECT_EQ(view->getNbReference(), 2);
    view->forget();
    EXPECT_FALSE(destroyed);

    HeadlessHost host;
    {
        CFrame frame(CRect(0, 0, 50, 50), host.window(), nullptr);
        ASSERT_TRUE(frame.addView(view));  // the creator's reference now belongs to the frame
        EXPECT_FALSE(frame.addView(view)) << "a view is added once";
        EXPECT_FALSE(frame.addView(nullptr));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed) << "deleting the frame releases its views";
}

TEST(ReferenceCounting, BitmapsSharedByViewsLiveUntilTheLastViewGoes) {
    CBitmap* bitmap = solidBitmap(4, 4, kBlueCColor);
    auto* first = new CView(CRect(0, 0, 4, 4));
    auto* second = new CView(CRect(0, 0, 4, 4));
    first->setBackground(bitmap);
    second->setBackground(bitmap);
    // The creator and two views hold three references here; this leaves the two of the views.
    bitmap->forget();  // the creator hands it on and lets go at once
    EXPECT_EQ(bitmap->getNbReference(), 2);
    first->forget();
    EXPECT_EQ(bitmap->getNbReference(), 1);
    // The last reference goes, so the bitmap pointer dangles from here on and its count can no
    // longer be asked for.
    second->setBackground(nullptr);  // would be freed here; nothing may touch it afterwards
    second->forget();
}

TEST(ReferenceCounting, RemovingAViewReleasesItUnlessAskedNotTo) {
    HeadlessHost host;
    CFrame frame(CRect(0, 0, 50, 50), host.window(), nullptr);
    bool destroyed = false;
    auto* kept = new DeathWatch(&destroyed);
    frame.addView(kept);
    // With false the frame gives its reference back to the caller, which is why the same view can
    // be added again below without a remember.
    EXPECT_TRUE(frame.removeView(kept, false));
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(frame.isChild(kept));
    frame.addView(kept);
    EXPECT_TRUE(frame.removeView(kept));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(frame.removeView(kept)) << "a removed view is unknown to the frame";
}

TEST(Rectangles, InsideTestsDifferOnlyOnTheRightAndBottomEdges) {
    // Right and bottom are exclusive: x 303 is inside, 304 only counts with edges.
    const CRect r(96, 22, 304, 46);
    struct Case {
        CPoint p;
        bool inside;
        bool withEdges;
    };
    const Case cases[] = {
        {{96, 22}, true, true},   {{303, 45}, true, true},   {{304, 22}, false, true}, {{200, 46}, false, true},
        {{95, 22}, false, false}, {{200, 47}, false, false}, {{96, 21}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.pointInside(c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.pointInsideWithEdges(c.p), c.withEdges) << c.p.x << "," << c.p.y;
    }
}

TEST(Rectangles, BoundUniteOffsetAndMove) {
    CRect a(0, 0, 10, 10);
    // Working on copies keeps a at 0, 0, 10, 10 for the later checks.
    EXPECT_EQ(CRect(a).bound(CRect(5, 5, 20, 20)), CRect(5, 5, 10, 10));
    EXPECT_TRUE(CRect(a).bound(CRect(20, 20, 30, 30)).isEmpty()) << "disjoint rectangles meet nowhere";
    EXPECT_EQ(CRect(a).unite(CRect(20, 5, 30, 12)), CRect(0, 0, 30, 12));
    EXPECT_EQ(CRect().unite(a), a) << "an empty rectangle does not widen the union";
    EXPECT_EQ(CRect(a).offset(3, -2), CRect(3, -2, 13, 8));
    EXPECT_EQ(CRect(a).moveTo(100, 50), CRect(100, 50, 110, 60));
    // The second point is a size, not a corner: 143 + 113 = 256 and 110 + 46 = 156.
    EXPECT_EQ(CRect(CPoint(143, 110), CPoint(113, 46)), CRect(143, 110, 256, 156));
    EXPECT_TRUE(a.rectOverlap(CRect(9, 9, 12, 12)));
    EXPECT_FALSE(a.rectOverlap(CRect(10, 0, 12, 10))) << "touching edges do not overlap";
}

}  // namespace
