// The about screen: the hotspot's bitmap with the version text on it, shown as
// the frame's modal view; a left click on it closes it.
#pragma once

#include "platform/vstgui/cview.h"

#include <string>

class CAbout;

class CSplashScreenMyView : public VSTGUI::CView {
public:
    CSplashScreenMyView(const VSTGUI::CRect& size, CAbout* owner, const char* versionText);
    ~CSplashScreenMyView() override = default;  // the base releases the bitmap

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    const std::string& getVersionText() const { return versionText; }
    // The hotspot goes away first (window closed while open).
    void ownerGone() { owner = nullptr; }

    static constexpr VSTGUI::CColor kTextColor{200, 200, 200, 255};
    static constexpr VSTGUI::CRect kTextRect{298, 70, 340, 81};

private:
    CAbout* owner;
    std::string versionText;
};
