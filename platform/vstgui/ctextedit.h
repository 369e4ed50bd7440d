// A text field that is edited in place: a left click gives it the keyboard
// focus and shows a caret at the end; typed characters insert, Backspace and
// Delete remove, Left/Right/Home/End move the caret; Return or Enter commits
// (text taken, valueChanged reported), Escape cancels, and losing the focus
// (a click elsewhere) commits. Key strokes come from the window or the host;
// a key's character is a Unicode code point. The text is UTF-8, and the
// caret and the deleting keys step over whole characters.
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

    // Longer texts are cut to kMaxTextLength bytes at a character boundary;
    // null clears it.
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

    // The most bytes of UTF-8 the field takes as the user types (at most
    // kMaxTextLength): a character that would not fit is not taken.
    void setMaxLength(std::size_t bytes);
    std::size_t getMaxLength() const { return maxLength; }

    bool isEditing() const { return editing; }
    // The text being typed while editing.
    const std::string& getEditText() const { return editText; }

protected:
    void displayText(char* text, std::size_t capacity) const override;
    void commit();

    std::string committedText;
    std::string editText;
    std::size_t caret = 0;  // a byte offset, always at a character boundary
    std::size_t maxLength = kMaxTextLength;
    bool editing = false;
};

}  // namespace VSTGUI
