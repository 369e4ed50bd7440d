#include "platform/vst/aeffeditor.h"

#include "platform/vst/audioeffect.h"

AEffEditor::AEffEditor(AudioEffect* owner) : effect(owner) {
    if (effect != nullptr) {
        effect->setEditor(this);
    }
}

bool AEffEditor::getRect(ERect** rect) {
    *rect = nullptr;
    return false;
}

bool AEffEditor::open(void* parentWindow) {
    systemWindow = parentWindow;
    return false;
}

void AEffEditor::close() { systemWindow = nullptr; }
