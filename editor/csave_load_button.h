// A file button of the preset bar: load or save a bank or a preset. The
// dialog opens on the press; the button shows pressed until release.
#pragma once

#include "platform/vstgui/ckickbutton.h"
#include "editor/cpreset_system_listener.h"

class CSaveLoadButton : public VSTGUI::CKickButton {
public:
    static constexpr VSTGUI::CCoord kFrameHeight = 14;

    enum Kind { kLoadBank = 0, kSaveBank = 1, kLoadPreset = 2, kSavePreset = 3 };

    CSaveLoadButton(const VSTGUI::CRect& size, CPresetSystemListener* listener, long tag, VSTGUI::CBitmap* strip,
                    int kind);
    ~CSaveLoadButton() override = default;

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    // Marks the button for redraw when the flag changes.
    virtual void setHighlight(bool on);

    bool isHighlighted() const { return highlight; }
    int getKind() const { return kind; }
    long frameIndex() const;

private:
    int kind;
    CPresetSystemListener* presetListener;
    bool highlight = false;
};
