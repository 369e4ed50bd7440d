// The about hotspot and its screen: where a click opens it, that it is the
// frame's modal view with the version text, and how it closes.
#include "editor/cabout.h"
#include "editor/csplash_screen_my_view.h"

#include "tests/editor/control_probe.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"
#include "quorval_version.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;

namespace {

// Stands in for the preset bar: a control under the about screen's lower edge.
class ClickCounter : public CControl {
public:
    ClickCounter() : CControl(CRect(0, 280, 400, 309)) {}
    void mouse(CDrawContext*, CPoint&, long) override { ++clicks; }
    int clicks = 0;
};

class AboutBox : public testing::Test {
protected:
    void SetUp() override {
        frame.reset();
        log.reports.clear();
        frame = std::make_unique<CFrame>(CRect(0, 0, 400, 309), host.window(), nullptr);
        CBitmap* panel = new CBitmap(12128);
        frame->setBackground(panel);
        panel->forget();
        CBitmap* screen = new CBitmap(12200);
        ASSERT_TRUE(screen->isLoaded());
        about = new CAbout(CRect(96, 22, 304, 46), &log, 13, screen, CRect(0, 0, 400, 276), CPoint(0, 0));
        screen->forget();
        frame->addView(about);
        presetBar = new ClickCounter;
        frame->addView(presetBar);
        host.snapshot();
    }

    bool isOpen() const { return frame->getModalView() != nullptr; }

    HeadlessHost host;
    std::unique_ptr<CFrame> frame;
    CAbout* about = nullptr;
    ClickCounter* presetBar = nullptr;
    ReportLog log;
};

TEST_F(AboutBox, LeftClickOnTheTitleOpensTheScreenEdgesIncluded) {
    struct Case {
        CPoint where;
        long buttons;
        bool opens;
    };
    const Case cases[] = {
        {{96, 22}, kLButton, true},  {{200, 46}, kLButton, true},  {{304, 46}, kLButton, true},
        {{95, 22}, kLButton, false}, {{200, 47}, kLButton, false}, {{200, 30}, kRButton, false},
    };
    for (const Case& c : cases) {
        SetUp();
        host.click(c.where, c.buttons);
        EXPECT_EQ(isOpen(), c.opens) << c.where.x << "," << c.where.y;
        EXPECT_EQ(about->getValue(), c.opens ? 1.0f : 0.0f);
        EXPECT_EQ(log.sequence(), c.opens ? "changed" : "");
        if (c.opens) {
            EXPECT_EQ(frame->getModalView(), about->getOpenView());
            EXPECT_FLOAT_EQ(log.reports[0].value, 1.0f);
        }
    }
}

TEST_F(AboutBox, ScreenShowsTheBitmapAndTheVersionText) {
    host.click(CPoint(200, 30));
    ASSERT_TRUE(isOpen());
    auto* view = dynamic_cast<CSplashScreenMyView*>(frame->getModalView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getVersionText(), QUORVAL_VERSION_TEXT);
    EXPECT_EQ(view->getViewSize(), CRect(0, 0, 400, 276));
    EXPECT_EQ(view->getBackground(), about->getBackground());

    const PixelSurface& screen = host.snapshot();
    const CBitmap* picture = about->getBackground();
    // away from the text, the screen is the bitmap pixel for pixel
    for (CCoord y = 0; y < 276; y += 7) {
        for (CCoord x = 0; x < 400; x += 7) {
            if (!CRect(290, 62, 350, 90).pointInside(CPoint(x, y))) {
                ASSERT_EQ(screen.pixel(x, y) & 0xFFFFFF, picture->getSurface().pixel(x, y) & 0xFFFFFF) << x << "," << y;
            }
        }
    }
    // the version text is light grey on the dark screen
    int textPixels = 0;
    for (CCoord y = 70; y < 81; ++y)
        for (CCoord x = 298; x < 340; ++x)
            textPixels += screen.color(x, y).red > 150;
    EXPECT_GT(textPixels, 10);
}

TEST_F(AboutBox, OnlyALeftClickOnTheScreenClosesItAndNothingElseGetsClicks) {
    for (CPoint closeAt : {CPoint(0, 0), CPoint(400, 276)}) {
        host.click(CPoint(200, 30));
        ASSERT_TRUE(isOpen());
        host.click(CPoint(200, 100), kRButton);
        host.click(CPoint(200, 295));  // the preset bar below the screen
        EXPECT_TRUE(isOpen());
        EXPECT_EQ(presetBar->clicks, 0);
        EXPECT_EQ(about->getValue(), 1.0f);

        log.reports.clear();
        host.click(closeAt);
        EXPECT_FALSE(isOpen()) << closeAt.x << "," << closeAt.y;
        EXPECT_EQ(about->getValue(), 0.0f);
        EXPECT_EQ(about->getOpenView(), nullptr);
        ASSERT_EQ(log.sequence(), "changed");
        EXPECT_FLOAT_EQ(log.reports[0].value, 0.0f);
    }
    // closed again, the rest of the editor takes clicks
    host.click(CPoint(200, 295));
    EXPECT_EQ(presetBar->clicks, 1);
    // and the panel is back where the screen was
    const PixelSurface& screen = host.snapshot();
    const CBitmap* panel = frame->getBackground();
    EXPECT_EQ(screen.pixel(200, 150) & 0xFFFFFF, panel->getSurface().pixel(200, 150) & 0xFFFFFF);
}

TEST_F(AboutBox, ModifierClickAsksTheListenerFirst) {
    struct Refusing : ReportLog {
        long controlModifierClicked(CDrawContext*, CControl*, long) override { return 1; }
    } refusing;
    about->setListener(&refusing);
    host.click(CPoint(200, 30), kLButton | kShift);
    EXPECT_FALSE(isOpen());
    about->setListener(&log);
    host.click(CPoint(200, 30), kLButton | kShift);  // the editor's answer is 0
    EXPECT_TRUE(isOpen());
}

TEST_F(AboutBox, ClosingTheWindowWhileTheScreenIsOpenReleasesIt) {
    host.click(CPoint(200, 30));
    ASSERT_TRUE(isOpen());
    frame.reset();  // the sanitizer build reports a leak or a use after free here
    SUCCEED();
}

}  // namespace
