// A pop-up list of entries. "-" entries are separators: shown as lines,
// never chosen, and not counted by setCurrent/getCurrent unless asked to.
// setEntry/getEntry always count them. A left click pops the list up (in
// columns of getNbItemPerColumn() entries): as a pop-up of the window
// shell's own where it has one (X11, Win32), else inside the frame; picking
// an entry makes it the current one and reports valueChanged; a click
// outside the list or Escape cancels.
#pragma once

#include <string>
#include <vector>

#include "platform/vstgui/cparamdisplay.h"
#include "platform/vstgui/popup_list.h"
#include "platform/vstgui/scale_factor.h"

namespace VSTGUI {

class COptionMenu : public CParamDisplay {
public:
    static constexpr std::size_t kMaxEntryLength = 255;

    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, long style = 0);
    ~COptionMenu() override;  // releases bgWhenClick

    // Appends (index -1 or past the end) or inserts at index; false for null.
    virtual bool addEntry(const char* text, long index = -1);
    virtual bool removeEntry(long index);
    virtual bool removeAllEntry();
    long getNbEntries() const { return static_cast<long>(entries.size()); }
    // Counted with separators; false (and text empty) out of range.
    virtual bool setEntry(long index, const char* text);
    virtual bool getEntry(long index, char* text) const;
    const char* getEntry(long index) const;
    bool isSeparator(long index) const;

    // The current entry; index counted without separators unless
    // countSeparator. Out-of-range indices are ignored (answer false).
    virtual bool setCurrent(long index, bool countSeparator = false);
    // Copies the current entry's text when text is non-null; -1 when none.
    virtual long getCurrent(char* text = nullptr, bool countSeparator = false) const;

    // Entries per column of the pop-up list; -1 (or less than 1) puts all
    // entries into one column.
    virtual void setNbItemPerColumn(long count) { itemsPerColumn = count; }
    long getNbItemPerColumn() const { return itemsPerColumn; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    // Index conversions between the two counts; -1 when there is no such entry.
    long indexWithSeparators(long indexWithout) const;
    long indexWithoutSeparators(long indexWith) const;

    // The list as it pops up: its entries, check mark and columns at `scale`.
    PopupList popupList(double scale = 1.0) const;
    // The list as it pops up inside the frame at the frame's scale: where
    // each entry sits in window pixels (panel pixels at 100 %; empty for
    // none). Used by the in-frame pop-up and by tests.
    CRect popupBounds() const;
    CRect popupItemRect(long indexWithSeparators) const;

protected:
    void displayText(char* text, std::size_t capacity) const override;
    // Runs the pop-up; answers the chosen entry (with separators) or -1.
    long runPopup(CDrawContext* context);
    long runPopupInFrame(CDrawContext* context);
    bool isSelectable(long indexWithSeparators) const;
    ScaleFactor frameScale() const;

    std::vector<std::string> entries;
    long currentIndex = -1;  // with separators
    long itemsPerColumn = -1;
    CBitmap* bgWhenClick;
};

}  // namespace VSTGUI
