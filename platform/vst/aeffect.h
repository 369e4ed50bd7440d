// The binary meeting point of a VST 2.4 host and this plug-in: one C record,
// the entry's signature, opcodes, flags and a few records passed by pointer.
// Written from the interface's published binary layout; the offsets are
// pinned below so a layout slip fails the build instead of a host.
#pragma once

#include <cstddef>
#include <cstdint>

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Declared ahead because the function types below take a pointer to the record, while the record
// holds pointers of those types.
struct AEffect;

extern "C" {
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);
using VstPluginMainProc = AEffect* (*)(audioMasterCallback audioMaster);
}

// Four characters as one 32-bit integer, first character in the most significant byte.
constexpr VstInt32 fourCharId(char a, char b, char c, char d) {
    // Going through unsigned char stops a negative char from spreading its sign into the higher
    // bytes, and shifting unsigned values lets a first character of 0x80 or above reach the top
    // bit.
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// The bytes 0x56, 0x73, 0x74 and 0x50 give 0x56737450, the mark by which a host recognises the
// record.
constexpr VstInt32 kEffectMagic = fourCharId('V', 's', 't', 'P');

#pragma pack(push, 8)

// Order and width of the fields are the contract with the host, so a field must not be moved,
// resized or dropped, even if the plug-in has no use for it. New data belongs behind object, not
// in here.
struct AEffect {
    VstInt32 magic;
    // Receives the eff opcodes; what index, value, ptr and opt mean depends on the opcode.
    AEffectDispatcherProc dispatcher;
    // By VST convention this older call adds to what the outputs hold, while processReplacing
    // overwrites them.
    AEffectProcessProc process;
    // Parameter values cross this boundary normalised to the range 0 to 1, whatever unit the
    // plug-in displays.
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    // The delay the plug-in adds, in sample frames, which hosts use to line up tracks.
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    // Left to the plug-in, usually to get from this C record back to its own instance.
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    // Hosts call this only when effFlagsCanDoubleReplacing is set in flags.
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from offset 136 to its full 192 bytes.
    char future[56];
};

// Holds edges rather than a size: the width is right - left and the height is bottom - top.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

struct VstPinProperties {
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// Four floats, the name, the type and the reserve make 16 + 64 + 4 + 28 = 112 bytes, the stride
// from one speaker to the next.
struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

// Hosts pass a variable number of speaker records; only numChannels is read.
struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    // The full type takes 8 + 8 * 112 = 904 bytes, but a host's record for two speakers may end
    // after 232. Copying the whole struct from a host pointer could therefore read past its end.
    VstSpeakerProperties speakers[8];
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    // Tells the host which other fields carry data: stepInteger and largeStepInteger count only
    // with kVstParameterUsesIntStep, and minInteger and maxInteger only with
    // kVstParameterUsesIntegerMinMax.
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[8];
    // Read only with kVstParameterSupportsDisplayIndex; the category fields after it depend on
    // kVstParameterSupportsDisplayCategory.
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[24];
    char future[16];
};

// Key stroke handed to the editor: character, virtual key, modifier bits.
struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

#pragma pack(pop)

// The numbers assume 8-byte pointers: in a 32-bit build dispatcher would sit at 4 and the next
// check would stop the build. If a check fails after an edit, the struct has to change back, not
// the number.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
// flags ends at 60, and the 8-byte alignment of VstIntPtr moves this field to 64.
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(ERect) == 8);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstParameterProperties, stepFloat) == 0);
static_assert(offsetof(VstParameterProperties, smallStepFloat) == 4);
static_assert(offsetof(VstParameterProperties, largeStepFloat) == 8);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, minInteger) == 80);
static_assert(offsetof(VstParameterProperties, maxInteger) == 84);
static_assert(offsetof(VstParameterProperties, stepInteger) == 88);
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, category) == 106);
static_assert(offsetof(VstParameterProperties, numParametersInCategory) == 108);
static_assert(offsetof(VstParameterProperties, reserved) == 110);
// The four 2-byte fields from 104 to 111 fill 8 bytes, so the label follows without padding.
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);
static_assert(sizeof(VstParameterProperties) == 152);

// AEffect.flags
enum : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    // Tells the host to save and restore state through effGetChunk and effSetChunk instead of
    // parameter by parameter.
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Host to plug-in.
enum : VstInt32 {
    // Hosts send these numbers, so they are written out and must not be renumbered; the gaps are
    // values without a name here.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    // value is 1 to switch processing on and 0 to switch it off.
    effMainsChanged = 12,
    // The plug-in stores a pointer to its own ERect through ptr, so that rectangle must outlive
    // the call.
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    // The plug-in stores the address of its data through ptr and returns the length in bytes. The
    // host reads the data after the call returns, so the buffer must still exist then.
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    // ptr names a capability; the answer is 1 for yes, -1 for no and 0 for not known.
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

// Plug-in to host.
enum : VstInt32 {
    // Numbered apart from the host's opcodes: 1 is audioMasterVersion here but effClose there, so
    // a number has meaning only together with the direction of the call.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterGetTime = 7,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    // Opens a user's gesture on one parameter; audioMasterEndEdit with the same index must close
    // it, with the automate calls in between.
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// VstPinProperties.flags
enum : VstInt32 {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// VstParameterProperties.flags
enum : VstInt32 {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

// String limits, in characters without the terminator.
enum : VstInt32 {
    // A buffer for a program name of full length needs 25 bytes, one more for the terminator.
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
};

// Values count up by one from 0 to 11, so a name inserted in the middle would change what the
// later ones tell the host.
enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
};

// Values for the type of a speaker arrangement, not channel counts: stereo is 1 although it has
// two channels.
enum : VstInt32 {
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};
