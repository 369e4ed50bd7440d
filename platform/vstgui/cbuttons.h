// Mouse button and modifier flags as the controls read them, and the host's
// key codes (the VST 2.4 virtual-key numbers and modifier bits).
#pragma once

namespace VSTGUI {

constexpr long kLButton = 1;
constexpr long kMButton = 2;
constexpr long kRButton = 4;
constexpr long kShift = 8;
constexpr long kControl = 16;
constexpr long kAlt = 32;
constexpr long kApple = 64;

constexpr long kMouseButtonMask = kLButton | kMButton | kRButton;
constexpr long kModifierMask = kShift | kControl | kAlt | kApple;

// Logical button flags from the physical buttons: left and right are
// exchanged when the system is set up for left-handed use.
constexpr long mapPhysicalButtons(bool physicalLeft, bool physicalMiddle, bool physicalRight, bool buttonsSwapped) {
    const bool primary = buttonsSwapped ? physicalRight : physicalLeft;
    const bool secondary = buttonsSwapped ? physicalLeft : physicalRight;
    return (primary ? kLButton : 0) | (physicalMiddle ? kMButton : 0) | (secondary ? kRButton : 0);
}

// VstKeyCode::virt values that the toolkit acts on (VST 2.4 numbering).
enum VirtualKey : unsigned char {
    kVKeyBack = 1,
    kVKeyTab = 2,
    kVKeyReturn = 4,
    kVKeyEscape = 6,
    kVKeySpace = 7,
    kVKeyEnd = 9,
    kVKeyHome = 10,
    kVKeyLeft = 11,
    kVKeyUp = 12,
    kVKeyRight = 13,
    kVKeyDown = 14,
    kVKeyEnter = 19,
    kVKeyDelete = 22,
};

// VstKeyCode::modifier bits (VST 2.4 numbering).
enum KeyModifier : unsigned char {
    kKeyModifierShift = 1,
    kKeyModifierAlternate = 2,
    kKeyModifierCommand = 4,
    kKeyModifierControl = 8,
};

}  // namespace VSTGUI
