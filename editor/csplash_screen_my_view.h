// The about screen: a bitmap with the version text on it, shown as the
// frame's modal view; a left click on it closes it. Whoever opens it says
// what the closing click does besides (the hotspot closes with it), so the
// screen knows nothing of its opener.
#pragma once

#include "platform/vstgui/cview.h"

#include <functional>
#include <string>

class CSplashScreenMyView : public VSTGUI::CView {
public:
    // Runs on the closing click, before the screen leaves the frame.
    using CloseHandler = std::function<void(VSTGUI::CDrawContext* context, CSplashScreenMyView* view)>;

    // The background is drawn from `offset`, transparently when asked.
    CSplashScreenMyView(const VSTGUI::CRect& size, VSTGUI::CBitmap* background, const VSTGUI::CPoint& offset,
                        bool transparent, const char* versionText, CloseHandler onClose);
    ~CSplashScreenMyView() override = default;  // the base releases the bitmap

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    const std::string& getVersionText() const { return versionText; }
    // The opener goes away first (window closed while open): the closing
    // click then only closes the screen.
    void ownerGone() { onClose = nullptr; }

    static constexpr VSTGUI::CColor kTextColor{200, 200, 200, 255};
    static constexpr VSTGUI::CRect kTextRect{298, 70, 340, 81};

private:
    VSTGUI::CPoint offset;
    std::string versionText;
    CloseHandler onClose;
};
