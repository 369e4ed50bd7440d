// A view with a value: value, default, range, tag and listener; dirty when
// the value differs from the value last drawn or when marked; the double-
// click time of the system; Ctrl+click to the default value; begin and end
// of an edit reported (via the frame and the editor) to the host.
#pragma once

#include "platform/vstgui/cview.h"

namespace VSTGUI {

class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);
    ~CControl() override = default;

    // The base draws its background bitmap; controls override this.
    void draw(CDrawContext* context) override;

    virtual void setValue(float newValue) { value = newValue; }
    float getValue() const { return value; }
    virtual void setMin(float minimum) { vmin = minimum; }
    float getMin() const { return vmin; }
    virtual void setMax(float maximum) { vmax = maximum; }
    float getMax() const { return vmax; }
    virtual void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    float getDefaultValue() const { return defaultValue; }
    // The value last drawn (the dirty test compares against it).
    virtual void setOldValue(float old) { oldValue = old; }
    float getOldValue() const { return oldValue; }
    // Clamps the value into [minimum, maximum].
    virtual void bounceValue();

    virtual void setTag(long newTag) { tag = newTag; }
    long getTag() const { return tag; }
    virtual void setListener(CControlListener* newListener) { listener = newListener; }
    CControlListener* getListener() const { return listener; }

    // Dirty: marked, or the value moved since the last draw. setDirty(false)
    // (what draw does at its end) takes the value as drawn.
    void setDirty(bool dirty = true) override;
    bool isDirty() const override;

    virtual void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }

    // Ctrl + left button exactly: sets the default value between beginEdit
    // and endEdit, reporting valueChanged if that changed anything; true
    // when it did so (the click is then used up).
    virtual bool checkDefaultValue(CDrawContext* context, long buttons);
    // Double-click test on the frame's clock: true for the second click of
    // a pair within the double-click time (and forgets the first one).
    virtual bool isDoubleClick();
    long getDoubleClickTime() const { return doubleClickTime; }

    // Give the control the keyboard focus and tell the host that the user
    // starts / stops changing the parameter with this control's tag.
    virtual void beginEdit();
    virtual void endEdit();

    // Takes the frame's double-click time.
    void attached(CFrame* frame) override;

protected:
    // Reports to the listener, if set.
    void notifyValueChanged(CDrawContext* context);

    CControlListener* listener;
    long tag;
    float value = 0.0f;
    float oldValue = 1.0f;  // differs from value: a new control is dirty
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
    long lastClickTime = -1;  // frame ticks of the previous click, ms
    long doubleClickTime;     // the system's, at least 250 ms
};

}  // namespace VSTGUI
