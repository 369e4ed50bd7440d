#include "editor/size_menu.h"

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/coptionmenu.h"

#include <iterator>

using namespace VSTGUI;

namespace {

class ChoiceListener : public CControlListener {
public:
    void valueChanged(CDrawContext* /*context*/, CControl* control) override {
        if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
            const long entry = menu->getCurrent();
            if (entry >= 0 && entry < static_cast<long>(std::size(kSizeMenuChoices))) {
                chosen = kSizeMenuChoices[entry];
            }
        }
    }
    int chosen = -1;
};

}  // namespace

int runSizeMenu(CFrame& frame, CDrawContext* context, CPoint where, int current) {
    ChoiceListener listener;
    // The list pops up from a menu that lives only while it is open.
    auto* menu =
        new COptionMenu(CRect(where, CPoint(1, 1)), &listener, 0, nullptr, nullptr, kNoDrawStyle | kCheckStyle);
    for (long i = 0; i < static_cast<long>(std::size(kSizeMenuEntries)); ++i) {
        menu->addEntry(kSizeMenuEntries[i]);
        if (kSizeMenuChoices[i] == current) {
            menu->setCurrent(i);
        }
    }
    frame.addView(menu);
    menu->remember();
    menu->mouse(context, where, kLButton);
    frame.removeView(menu);  // the list's pixels go with the full redraw this brings
    menu->forget();
    return listener.chosen;
}
