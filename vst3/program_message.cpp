#include "vst3/program_message.h"

#include "platform/vst3/controller.h"

#include <cstring>

namespace quorval::vst3 {

using namespace ::vst3;

bool sendProgramTable(IHostApplication* host, IConnectionPoint* peer, const SavedState& state) {
    if (host == nullptr || peer == nullptr) {
        return false;
    }
    void* object = nullptr;
    if (host->createInstance(&kIMessageIid, &kIMessageIid, &object) != kResultOk || object == nullptr) {
        return false;
    }
    auto* message = static_cast<IMessage*>(object);
    message->setMessageID(kProgramTableMessage);
    IAttributeList* attributes = message->getAttributes();
    const std::vector<std::uint8_t> bytes = encodeState(state);
    bool sent =
        attributes != nullptr &&
        attributes->setBinary(kProgramTableAttribute, bytes.data(), static_cast<uint32>(bytes.size())) == kResultOk &&
        peer->notify(message) == kResultOk;
    message->release();
    return sent;
}

std::optional<SavedState> programTableOf(IMessage* message) {
    if (message == nullptr) {
        return std::nullopt;
    }
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    if (id == nullptr || std::strcmp(id, kProgramTableMessage) != 0 || attributes == nullptr) {
        return std::nullopt;
    }
    const void* data = nullptr;
    uint32 size = 0;
    if (attributes->getBinary(kProgramTableAttribute, &data, &size) != kResultOk || data == nullptr) {
        return std::nullopt;
    }
    return decodeState(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size));
}

}  // namespace quorval::vst3
