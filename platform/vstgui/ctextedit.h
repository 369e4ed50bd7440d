// A text field that is edited in place: a left click gives it the keyboard
// focus and shows a caret at the end; typed characters insert, Backspace and
// Delete remove, Left/Right/Home/End move the caret; Return or Enter commits
// (text taken, valueChanged reported), Escape cancels, and losing the focus
// (a click elsewhere) commits. Key strokes come from the window or the host.
#pragma once

#include <string>

#include "platform/vstgui/cparamdisplay.h"

namespace VSTGUI {

class CTextEdit : public CParamDisplay {
public:
    static constexpr std::size_t kMaxTextLength = 255;

    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
              CBitmap* background = nullptr, long style = 0);
    ~CTextEdit() override = default;

    // Longer texts are cut to kMaxTextLength characters; null clears it.
    virtual void setText(const char* text);
    // Copies the text with its terminator into `text` (room for
    // kMaxTextLength + 1 characters).
    virtual void getText(char* text) const;
    const char* getText() const { return committedText.c_str(); }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    void takeFocus() override;
    void looseFocus() override;

    bool isEditing() const { return editing; }
    // The text being typed while editing.
    const std::string& getEditText() const { return editText; }

protected:
    void displayText(char* text, std::size_t capacity) const override;
    void commit();

    std::string committedText;
    std::string editText;
    std::size_t caret = 0;
    bool editing = false;
};

}  // namespace VSTGUI
