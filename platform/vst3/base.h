// Our own declarations of the VST 3 binary interface, written from the
// published binary facts: scalar types, result codes, UIDs in the byte order
// of each platform, and the FUnknown object model every interface starts with.
//
// Interfaces are classes of pure virtual functions in slot order. They have
// no virtual destructor and no overloaded names, so that declaration order is
// slot order with g++, mingw and MSVC alike.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#if defined(_WIN32)
#define QUORVAL_VST3_CALL __stdcall
#else
#define QUORVAL_VST3_CALL
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using tresult = std::int32_t;
using TBool = std::uint8_t;
using char16 = char16_t;
using ParamID = std::uint32_t;
using ParamValue = double;
using SpeakerArrangement = std::uint64_t;
using String128 = char16[128];

static_assert(sizeof(char16) == 2);

// Windows uses the COM (HRESULT) values; every other platform small integers.
#if defined(_WIN32)
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// A UID: 16 bytes, compared byte by byte.
struct Uid {
    std::array<uint8, 16> bytes;
    friend bool operator==(const Uid&, const Uid&) = default;
};
static_assert(sizeof(Uid) == 16 && alignof(Uid) == 1);

// Builds a UID from its four words as written in text. Outside Windows the
// bytes are the words big-endian; on Windows the first word and the two
// halves of the second are little-endian (the in-memory GUID).
constexpr Uid makeUid(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    Uid uid{};
    const auto put = [&uid](int at, uint32 word) {
        for (int i = 0; i < 4; ++i) {
            uid.bytes[static_cast<std::size_t>(at + i)] = static_cast<uint8>(word >> (24 - 8 * i));
        }
    };
    put(0, w1);
    put(4, w2);
    put(8, w3);
    put(12, w4);
#if defined(_WIN32)
    const auto swap = [&uid](std::size_t a, std::size_t b) {
        const uint8 t = uid.bytes[a];
        uid.bytes[a] = uid.bytes[b];
        uid.bytes[b] = t;
    };
    swap(0, 3);
    swap(1, 2);
    swap(4, 5);
    swap(6, 7);
#endif
    return uid;
}

// The text form hosts store: the four words as 32 upper-case hex digits,
// the same on every platform. out holds 33 bytes.
void uidText(const Uid& uid, char* out);

// Whether the 16 bytes at `raw` (a host's pointer) are `uid`; null never is.
bool sameUid(const void* raw, const Uid& uid);

class FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL queryInterface(const Uid* iid, void** object) = 0;
    virtual uint32 QUORVAL_VST3_CALL addRef() = 0;
    virtual uint32 QUORVAL_VST3_CALL release() = 0;

protected:
    ~FUnknown() = default;
};

inline constexpr Uid kFUnknownIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

// The reference count of an object we hand out: it starts at one, the
// reference its creator returns.
class ReferenceCount {
public:
    uint32 add() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The new count; the owner deletes itself at 0.
    uint32 drop() { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

    // drop(), and `destroyOwner()` when no reference is left.
    template <typename DestroyOwner>
    uint32 release(DestroyOwner destroyOwner) {
        const uint32 left = drop();
        if (left == 0) {
            destroyOwner();
        }
        return left;
    }

private:
    std::atomic<uint32> count{1};
};

// One interface an object answers to: an IID and the object seen as the
// interface it names (each base class has its own address).
struct OfferedInterface {
    const Uid& iid;
    void* asInterface;
};

// queryInterface over a list of offers: the first whose IID matches goes
// to *object and `self` gains a reference; no match gives null and
// kNoInterface; a null `object` gives kInvalidArgument.
tresult answerQuery(const void* iid, void** object, FUnknown& self, std::initializer_list<OfferedInterface> offers);

}  // namespace vst3
