// A field that shows text on a background (colour, or a bitmap drawn from
// a back offset so the field shows the panel behind it), with an optional
// one-pixel frame. Base of the text field and the option menu.
#pragma once

#include "platform/vstgui/ccontrol.h"
#include "platform/vstgui/cfont.h"

namespace VSTGUI {

// Style flags of the text controls (any combination).
constexpr long kShadowText = 1 << 0;
constexpr long k3DIn = 1 << 1;
constexpr long k3DOut = 1 << 2;
constexpr long kPopupStyle = 1 << 3;
constexpr long kCheckStyle = 1 << 4;    // option menu: the list marks the current entry
constexpr long kNoTextStyle = 1 << 11;  // background and frame, no text
constexpr long kNoDrawStyle = 1 << 12;  // draw nothing at all
constexpr long kNoFrame = 1 << 13;      // no one-pixel frame

class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);
    ~CParamDisplay() override = default;

    // Background, frame (unless kNoFrame) and the display text (unless
    // kNoTextStyle); nothing with kNoDrawStyle. Clears the dirty mark.
    void draw(CDrawContext* context) override;

    virtual void setFont(CFont font) {
        fontId = font;
        setDirty();
    }
    CFont getFont() const { return fontId; }
    virtual void setFontColor(const CColor& color) {
        fontColor = color;
        setDirty();
    }
    CColor getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color) {
        backColor = color;
        setDirty();
    }
    CColor getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color) {
        frameColor = color;
        setDirty();
    }
    CColor getFrameColor() const { return frameColor; }
    virtual void setShadowColor(const CColor& color) {
        shadowColor = color;
        setDirty();
    }
    CColor getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(CHoriTxtAlign align) {
        horiAlign = align;
        setDirty();
    }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    virtual void setTxtFace(CTxtFace face) {
        txtFace = face;
        setDirty();
    }
    CTxtFace getTxtFace() const { return txtFace; }
    // Where in the background bitmap drawing starts.
    virtual void setBackOffset(const CPoint& point) {
        backOffset = point;
        setDirty();
    }
    const CPoint& getBackOffset() const { return backOffset; }
    virtual void setStyle(long newStyle) {
        style = newStyle;
        setDirty();
    }
    long getStyle() const { return style; }

protected:
    // The text that draw shows; the base shows the value with two decimals.
    virtual void displayText(char* text, std::size_t capacity) const;
    // Background, frame and `text`, as draw does; a text wider than the
    // field is shortened to its beginning and an ellipsis.
    void drawField(CDrawContext* context, const char* text);

    CFont fontId = kNormalFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    CTxtFace txtFace = kNormalFace;
    CPoint backOffset;
    long style;
};

}  // namespace VSTGUI
