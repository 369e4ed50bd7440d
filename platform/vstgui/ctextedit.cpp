#include "platform/vstgui/ctextedit.h"

#include <algorithm>
#include <cstring>

#include "platform/os/utf8_text.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

CTextEdit::CTextEdit(const CRect& rect, CControlListener* reportTo, long controlTag, const char* text, CBitmap* bitmap,
                     long displayStyle)
    : CParamDisplay(rect, bitmap, displayStyle) {
    listener = reportTo;
    tag = controlTag;
    setText(text);
}

void CTextEdit::setText(const char* text) {
    committedText =
        text != nullptr
            ? std::string(quorval::cutToFit(std::string_view(text, strnlen(text, kMaxTextLength + 4)), kMaxTextLength))
            : std::string();
    if (editing) {
        editText = committedText;
        caret = editText.size();
    }
    setDirty();
}

void CTextEdit::setMaxLength(std::size_t bytes) { maxLength = std::min(bytes, kMaxTextLength); }

void CTextEdit::getText(char* text) const {
    if (text != nullptr) {
        std::memcpy(text, committedText.c_str(), committedText.size() + 1);
    }
}

void CTextEdit::displayText(char* text, std::size_t capacity) const {
    const std::string& shown = editing ? editText : committedText;
    std::snprintf(text, capacity, "%s", shown.c_str());
}

void CTextEdit::draw(CDrawContext* context) {
    if (context == nullptr || !editing || (style & kNoDrawStyle) != 0) {
        CParamDisplay::draw(context);
        return;
    }
    drawField(context, nullptr);  // background and frame
    context->setFont(fontId, 0, txtFace);
    const CCoord full = context->getStringWidth(editText.c_str());
    const CCoord before = context->getStringWidth(editText.substr(0, caret).c_str());
    // Where the text's pen starts: aligned as the field is while it fits;
    // a text wider than the field slides left just so far that the caret
    // stays inside, one pixel from the edges.
    const CRect inner = CRect(size).inset(1, 0);
    CCoord start = size.left + 1;
    if (full > inner.width()) {
        // For a field from 0 to 100, inner runs from 1 to 99. With 150 pixels of text and the
        // caret at its end, start is min(1, 98 - 150) = -52 and the caret lands on 98; with the
        // caret at 40, start stays 1 and the caret is at 41.
        start = std::min(inner.left, inner.right - 1 - before);
    } else if (horiAlign == kCenterText) {
        start = size.left + (size.width() - full) / 2;
    } else if (horiAlign == kRightText) {
        start = size.right - 1 - full;
    }
    const CRect savedClip = context->getClipRect();
    // Intersected with the clip already set, so that a slid text paints neither over the field's
    // border nor outside the area being redrawn.
    context->setClipRect(CRect(inner).bound(savedClip));
    context->setFontColor(fontColor);
    // Left-aligned text keeps one pixel from its rectangle's edge.
    context->drawString(editText.c_str(), CRect(start - 1, size.top, start + full + 1, size.bottom), 0, kLeftText);
    context->setClipRect(savedClip);
    const CCoord x = start + before;
    context->setFrameColor(fontColor);
    context->setLineWidth(1);
    context->drawLine(CPoint(x, size.top + 2), CPoint(x, size.bottom - 2));
    setDirty(false);
}

void CTextEdit::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!mouseEnabled) {
        return;
    }
    if (buttons == -1 && context != nullptr) {
        buttons = context->getMouseButtons();
    }
    // A click during an edit changes nothing; the caret stays where it is.
    if ((buttons & kLButton) == 0 || editing) {
        return;
    }
    if (parentFrame != nullptr) {
        parentFrame->setFocusView(this);
    } else {
        takeFocus();
    }
}

void CTextEdit::takeFocus() {
    // A second call must not overwrite the typed text with the committed one.
    if (editing) {
        return;
    }
    editing = true;
    editText = committedText;
    caret = editText.size();
    setDirty();
}

void CTextEdit::looseFocus() {
    if (editing) {
        commit();
    }
}

void CTextEdit::commit() {
    editing = false;
    committedText = std::string(quorval::cutToFit(editText, kMaxTextLength));
    setDirty();
    if (parentFrame != nullptr) {
        CDrawContext context(parentFrame, &parentFrame->getSurface());
        notifyValueChanged(&context);
    } else {
        notifyValueChanged(nullptr);
    }
}

long CTextEdit::onKeyDown(VstKeyCode& keyCode) {
    if (!editing) {
        return -1;
    }
    switch (keyCode.virt) {
        case kVKeyReturn:
        case kVKeyEnter:
            if (parentFrame != nullptr && parentFrame->getFocusView() == this) {
                parentFrame->setFocusView(nullptr);  // commits through looseFocus
            } else {
                commit();
            }
            return 1;
        case kVKeyEscape:
            editing = false;
            editText = committedText;
            setDirty();
            if (parentFrame != nullptr && parentFrame->getFocusView() == this) {
                parentFrame->setFocusView(nullptr);
            }
            return 1;
        case kVKeyBack:
            if (caret > 0) {
                const std::size_t start = quorval::previousCharacterStart(editText, caret);
                editText.erase(start, caret - start);
                caret = start;
            }
            break;
        case kVKeyDelete:
            if (caret < editText.size()) {
                editText.erase(caret, quorval::nextCharacterEnd(editText, caret) - caret);
            }
            break;
        case kVKeyLeft: caret = quorval::previousCharacterStart(editText, caret); break;
        case kVKeyRight: caret = quorval::nextCharacterEnd(editText, caret); break;
        case kVKeyHome: caret = 0; break;
        case kVKeyEnd: caret = editText.size(); break;
        default: {
            const long character = keyCode.virt == kVKeySpace ? ' ' : keyCode.character;
            // Control characters (C0, DEL and C1) and what is no character are not typed.
            const bool typable = (character >= 32 && character < 127) || (character >= 0xA0 && character <= 0x10FFFF &&
                                                                          (character < 0xD800 || character > 0xDFFF));
            if (typable) {
                std::string encoded;
                quorval::appendUtf8(encoded, static_cast<char32_t>(character));
                if (editText.size() + encoded.size() <= maxLength) {
                    editText.insert(caret, encoded);
                    caret += encoded.size();
                }
            }
            break;
        }
    }
    setDirty();
    return 1;
}

}  // namespace VSTGUI
