#include "editor/adeditor.h"

#include "platform/vstgui/bitmap_resource.h"
#include "editor/cabout.h"
#include "editor/canim_knob3.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/chorizontalswitch.h"
#include "editor/cold_vu_meter2.h"
#include "presets/parameter_table.h"
#include "editor/editor_size_choice.h"
#include "editor/size_menu.h"

#include <cmath>

using namespace VSTGUI;
using quorval::kCompression;
using quorval::kOutput;
using quorval::kProcess;
using quorval::kRatio;
using quorval::kTime;

namespace {

// The preset bar's source file repeats this id for the backdrop of its name field, so the two must
// change together.
constexpr long kPanelBitmap = 12128;
constexpr long kProcessBitmap = 12129;
constexpr long kMeterFaceBitmap = 12151;
constexpr long kMeterLowerPanelBitmap = 12152;
constexpr long kAboutBitmap = 12200;

constexpr long kLinearKnobMode = 2;

// A knob has one frame per display step of its parameter, so that the
// snapped value shows exactly what the host's display text says; a
// double-click or Ctrl+click takes it to the parameter's default.
struct KnobLayout {
    long tag;
    CRect rect;
    long bitmap;
    double dragScale;

    long frames() const { return quorval::kParameters[static_cast<std::size_t>(tag)].displaySteps; }
    float defaultValue() const { return quorval::kParameters[static_cast<std::size_t>(tag)].defaultValue; }
};

// Half the toolkit's speed; the seven Ratio steps a quarter.
constexpr double kKnobDragScale = 0.5;
constexpr double kRatioDragScale = 0.25;

// In the order they are created.
constexpr KnobLayout kKnobs[] = {
    {kTime, CRect(28, 143, 142, 257), 12173, kKnobDragScale},
    {kCompression, CRect(143, 143, 257, 257), 12171, kKnobDragScale},
    {kOutput, CRect(258, 143, 372, 257), 12177, kKnobDragScale},
    {kRatio, CRect(50, 50, 120, 120), 12181, kRatioDragScale},
};

// The lever runs Valve, Clear, Off from left to right: the opposite of the
// parameter's order.
float leverPosition(float process) { return static_cast<float>(1.0 - static_cast<double>(process)); }

// Null for a tag that is not a knob's; valueChanged relies on this to pass over the other
// controls.
const KnobLayout* knobLayout(long tag) {
    for (const KnobLayout& knob : kKnobs) {
        if (knob.tag == tag) {
            return &knob;
        }
    }
    return nullptr;
}

}  // namespace

ADEditor::ADEditor(AudioEffect* effect, EditorController* controller) : CPresetSystemEditor(effect, controller) {
    // The size from the panel's header: its pixels are decoded only while
    // the window is open, so a closed editor holds no picture.
    const CPoint panelSize = bitmapResourceSize(kPanelBitmap).value_or(CPoint());
    sizeChoice = quorval::readEditorSizeChoice();
    setPanelSize(panelSize.x, panelSize.y);
}

void ADEditor::backgroundClicked(CDrawContext* context, const CPoint& where, long buttons) {
    if (frame == nullptr || (buttons & kRButton) == 0) {
        return;
    }
    // A negative result means nothing was chosen. 0 is a real choice, automatic size, hence the >=
    // below.
    const int chosen = runSizeMenu(*frame, context, where, sizeChoice);
    if (chosen >= 0) {
        setSizeChoice(chosen);
    }
}

void ADEditor::setSizeChoice(int percent, bool keepForEveryInstance) {
    const int previousChoice = sizeChoice;
    const bool previousIsOwn = sizeChoiceIsOwn;
    sizeChoice = isEditorSize(percent) ? percent : 0;
    sizeChoiceIsOwn = !keepForEveryInstance;
    if (!updateScale()) {
        // The host refused the new size: the old one stays, and nothing is stored.
        sizeChoice = previousChoice;
        sizeChoiceIsOwn = previousIsOwn;
        return;
    }
    if (keepForEveryInstance) {
        quorval::storeEditorSizeChoice(sizeChoice);
    }
}

ADEditor::~ADEditor() {
    // The effect must not keep a pointer to an editor that is going away.
    if (effect != nullptr) {
        effect->setEditor(nullptr);
    }
    releasePanel();
}

// Clearing the pointer after forget() lets the destructor, close() and a failed open() call this
// in any order without giving up the reference twice.
void ADEditor::releasePanel() {
    if (panelBitmap != nullptr) {
        panelBitmap->forget();
        panelBitmap = nullptr;
    }
}

double ADEditor::currentMeterGain() const { return controller != nullptr ? controller->meterGain() : 1.0; }

void ADEditor::beginEdit(VstInt32 index) {
    if (controller != nullptr) {
        controller->beginParameterGesture(index);
    }
}

void ADEditor::endEdit(VstInt32 index) {
    if (controller != nullptr) {
        controller->endParameterGesture(index);
    }
}

CAnimKnob3* ADEditor::getKnob(long tag) const {
    switch (tag) {
        case kRatio: return ratioKnob;
        case kTime: return timeKnob;
        case kCompression: return compressionKnob;
        case kOutput: return outputKnob;
        default: return nullptr;
    }
}

bool ADEditor::open(void* parentWindow) {
    if (parentWindow == nullptr || controller == nullptr) {
        return false;
    }
    // A host that opens twice without closing gets one window, not two.
    if (frame != nullptr) {
        close();
    }
    panelBitmap = new CBitmap(kPanelBitmap);
    if (!panelBitmap->isLoaded()) {
        releasePanel();
        return false;
    }
    if (!sizeChoiceIsOwn) {
        sizeChoice = quorval::readEditorSizeChoice();  // another instance may have changed it
    }
    AEffGUIEditor::open(parentWindow);
    frame = new CFrame(CRect(0, 0, panelBitmap->getWidth(), panelBitmap->getHeight()), parentWindow, this, getScale());
    frame->setBackground(panelBitmap);
    setKnobMode(kLinearKnobMode);

    CBitmap* face = new CBitmap(kMeterFaceBitmap);
    CBitmap* lowerPanel = new CBitmap(kMeterLowerPanelBitmap);
    gainMeter = new COldVuMeter2(CRect(150, 66, 250, 109), this, kMeterTag, face, lowerPanel, CPoint(143, 110),
                                 CPoint(200, 155), 3.0f, 86.0f);
    gainMeter->setDefaultValue(1.0f);
    gainMeter->setValue(1.0f);
    frame->addView(gainMeter);
    face->forget();
    lowerPanel->forget();

    CBitmap* lever = new CBitmap(kProcessBitmap);
    const long positions = quorval::kParameters[kProcess].displaySteps;
    processSwitch = new CHorizontalSwitch(CRect(262, 46, 368, 124), this, kProcess, positions,
                                          lever->getHeight() / positions, positions, lever, CPoint(0, 0));
    processSwitch->setDefaultValue(leverPosition(quorval::kParameters[kProcess].defaultValue));
    processSwitch->setValue(leverPosition(controller->parameterValue(kProcess)));
    frame->addView(processSwitch);
    lever->forget();

    for (const KnobLayout& layout : kKnobs) {
        CBitmap* strip = new CBitmap(layout.bitmap);
        if (!strip->isLoaded()) {
            strip->forget();
            return false;
        }
        auto* knob = new CAnimKnob3(layout.rect, this, layout.tag, strip, layout.frames(),
                                    strip->getHeight() / layout.frames(), CPoint(0, 0));
        knob->setDefaultValue(layout.defaultValue());
        knob->setValue(controller->parameterValue(layout.tag));
        knob->setDragScale(layout.dragScale);
        frame->addView(knob);
        strip->forget();
        switch (layout.tag) {
            case kTime: timeKnob = knob; break;
            case kCompression: compressionKnob = knob; break;
            case kOutput: outputKnob = knob; break;
            default: ratioKnob = knob; break;
        }
    }

    CBitmap* about = new CBitmap(kAboutBitmap);
    aboutBox = new CAbout(CRect(96, 22, 304, 46), this, kAboutTag, about, CRect(0, 0, 400, 276), CPoint(0, 0));
    frame->addView(aboutBox);
    about->forget();

    CPresetSystemEditor::open(parentWindow);
    return true;
}

// The frame pointer is cleared before the delete, so a call into idle() or setParameter() during
// the teardown returns at once. The panel is released after the frame that uses it as background.
void ADEditor::close() {
    CPresetSystemEditor::close();
    processSwitch = nullptr;
    ratioKnob = outputKnob = compressionKnob = timeKnob = nullptr;
    gainMeter = nullptr;
    aboutBox = nullptr;
    if (frame != nullptr) {
        CFrame* closing = frame;
        frame = nullptr;
        delete closing;
    }
    releasePanel();
    AEffGUIEditor::close();
}

void ADEditor::idle() {
    if (frame == nullptr) {
        return;
    }
    AEffGUIEditor::idle();
    CPresetSystemEditor::idle();

    // The needle shows reduction, the complement of the gain: 0.75 gives 0.25, and a gain of 1.2
    // gives -0.2, which is clamped to 0.
    float v = static_cast<float>(1.0 - currentMeterGain());
    if (v > 1.0f) {
        v = 1.0f;
    } else if (v < 0.0f) {
        v = 0.0f;
    }
    // While the about screen covers the panel the needle stays where it was.
    if (aboutBox != nullptr && aboutBox->getValue() == 0.0f && gainMeter != nullptr) {
        gainMeter->setValue(v);
    }
}

void ADEditor::setParameter(VstInt32 index, float /*value*/) {
    if (frame == nullptr) {
        return;
    }
    // The controls show what the effect holds now, which may differ from the
    // value passed (clamped, or snapped to a step).
    if (index == kProcess) {
        if (processSwitch != nullptr) {
            processSwitch->setValue(leverPosition(controller->parameterValue(kProcess)));
        }
    } else if (CAnimKnob3* knob = getKnob(index)) {
        knob->setValue(controller->parameterValue(index));
    }
    frame->setDirty(true);
}

void ADEditor::valueChanged(CDrawContext* context, CControl* control) {
    CPresetSystemEditor::valueChanged(context, control);
    if (control == nullptr || controller == nullptr) {
        return;
    }
    const long tag = control->getTag();
    if (tag == kProcess) {
        controller->changeParameter(kProcess, 1.0f - control->getValue());
        control->setDirty();
        return;
    }
    if (const KnobLayout* layout = knobLayout(tag)) {
        // Snap onto the nearest frame, so the host's display text matches the
        // picture.
        const float steps = static_cast<float>(layout->frames() - 1);
        const float product = steps * control->getValue();
        const float snapped = static_cast<float>(std::floor(static_cast<double>(product) + 0.5)) / steps;
        controller->changeParameter(tag, snapped);
        control->setDirty();
    }
}

void ADEditor::resetMeter() {
    if (gainMeter != nullptr) {
        gainMeter->setValue(0.0f);
    }
}
