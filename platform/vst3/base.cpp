#include "platform/vst3/base.h"

#include <cstring>

namespace vst3 {

void uidText(const Uid& uid, char* out) {
    Uid words = uid;
#if defined(_WIN32)
    // Back from the GUID layout to the words' order.
    words = makeUid(0, 0, 0, 0);
    const std::array<int, 16> order = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < 16; ++i) {
        words.bytes[i] = uid.bytes[static_cast<std::size_t>(order[i])];
    }
#endif
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < 16; ++i) {
        out[2 * i] = kDigits[words.bytes[i] >> 4];
        out[2 * i + 1] = kDigits[words.bytes[i] & 15];
    }
    out[32] = '\0';
}

bool sameUid(const void* raw, const Uid& uid) {
    return raw != nullptr && std::memcmp(raw, uid.bytes.data(), uid.bytes.size()) == 0;
}

tresult answerQuery(const void* iid, void** object, FUnknown& self, std::initializer_list<OfferedInterface> offers) {
    if (object == nullptr) {
        return kInvalidArgument;
    }
    for (const OfferedInterface& offer : offers) {
        if (sameUid(iid, offer.iid)) {
            *object = offer.asInterface;
            self.addRef();
            return kResultOk;
        }
    }
    *object = nullptr;
    return kNoInterface;
}

}  // namespace vst3
