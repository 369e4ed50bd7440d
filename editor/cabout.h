// The invisible hotspot over the panel's title: a left click opens the about
// screen as the frame's modal view.
#pragma once

#include "platform/vstgui/csplashscreen.h"

class CSplashScreenMyView;

class CAbout : public VSTGUI::CSplashScreen {
public:
    CAbout(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, VSTGUI::CBitmap* background,
           const VSTGUI::CRect& toDisplay, const VSTGUI::CPoint& offset = VSTGUI::CPoint());
    ~CAbout() override;

    // The title is part of the panel bitmap.
    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;
    // Taken out of the frame (the window closes): takes the open screen down with it.
    void removed(VSTGUI::CFrame* frame) override;

    // The about screen that is open now, if any.
    CSplashScreenMyView* getOpenView() const { return openView; }
    // Called by the about screen as it closes.
    void viewClosed(CSplashScreenMyView* view);

private:
    void closeOpenView(VSTGUI::CFrame* frame);

    CSplashScreenMyView* openView = nullptr;
};
