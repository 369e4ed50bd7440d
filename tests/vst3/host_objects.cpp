#include "tests/vst3/host_objects.h"

#include "platform/vst3/wide_text.h"

#include <algorithm>
#include <cstring>

namespace vst3test {

using namespace vst3;

namespace {
template <typename Self>
tresult answer(Self* self, const Uid* iid, const Uid& own, void** object) {
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, own)) {
        *object = self;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}
}  // namespace

tresult MemoryStream::queryInterface(const Uid* iid, void** object) { return answer(this, iid, kIBStreamIid, object); }

tresult MemoryStream::read(void* buffer, int32 count, int32* done) {
    if (buffer == nullptr || count < 0) {
        return kInvalidArgument;
    }
    std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(count), bytes.size() - std::min(position, bytes.size()));
    if (readLimit > 0) {
        n = std::min<std::size_t>(n, static_cast<std::size_t>(readLimit));
    }
    if (n > 0) {
        std::memcpy(buffer, bytes.data() + position, n);
    }
    position += n;
    if (done != nullptr) {
        *done = static_cast<int32>(n);
    }
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 count, int32* done) {
    if (buffer == nullptr || count < 0) {
        return kInvalidArgument;
    }
    if (bytes.size() < position + static_cast<std::size_t>(count)) {
        bytes.resize(position + static_cast<std::size_t>(count));
    }
    std::memcpy(bytes.data() + position, buffer, static_cast<std::size_t>(count));
    position += static_cast<std::size_t>(count);
    if (done != nullptr) {
        *done = count;
    }
    return kResultOk;
}

tresult MemoryStream::seek(int64 to, int32 mode, int64* result) {
    const int64 base = mode == kIBSeekSet   ? 0
                       : mode == kIBSeekCur ? static_cast<int64>(position)
                                            : static_cast<int64>(bytes.size());
    if (base + to < 0) {
        return kInvalidArgument;
    }
    position = static_cast<std::size_t>(base + to);
    if (result != nullptr) {
        *result = static_cast<int64>(position);
    }
    return kResultOk;
}

tresult MemoryStream::tell(int64* where) {
    if (where == nullptr) {
        return kInvalidArgument;
    }
    *where = static_cast<int64>(position);
    return kResultOk;
}

tresult ValueQueue::queryInterface(const Uid* iid, void** object) {
    return answer(this, iid, kIParamValueQueueIid, object);
}

tresult ValueQueue::getPoint(int32 index, int32* offset, double* value) {
    if (index < 0 || static_cast<std::size_t>(index) >= points.size() || offset == nullptr || value == nullptr) {
        return kInvalidArgument;
    }
    *offset = points[static_cast<std::size_t>(index)].offset;
    *value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult ValueQueue::addPoint(int32 offset, double value, int32* index) {
    if (points.size() == points.capacity()) {
        return kResultFalse;  // no allocation on the audio thread
    }
    points.push_back({offset, value});
    if (index != nullptr) {
        *index = static_cast<int32>(points.size() - 1);
    }
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const Uid* iid, void** object) {
    return answer(this, iid, kIParameterChangesIid, object);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    return index >= 0 && static_cast<std::size_t>(index) < used ? &queues[static_cast<std::size_t>(index)] : nullptr;
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID* id, int32* index) {
    if (id == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < used; ++i) {
        if (queues[i].id == *id) {
            if (index != nullptr) {
                *index = static_cast<int32>(i);
            }
            return &queues[i];
        }
    }
    if (used == queues.size()) {
        return nullptr;
    }
    ValueQueue& queue = queues[used];
    queue.id = *id;
    queue.points.clear();
    if (index != nullptr) {
        *index = static_cast<int32>(used);
    }
    ++used;
    return &queue;
}

void ParameterChanges::add(ParamID id, int32 offset, double value) {
    int32 index = 0;
    addParameterData(&id, &index)->addPoint(offset, value, &index);
}

const ValueQueue* ParameterChanges::find(ParamID id) const {
    for (std::size_t i = 0; i < used; ++i) {
        if (queues[i].id == id) {
            return &queues[i];
        }
    }
    return nullptr;
}

void ParameterChanges::clear() { used = 0; }

tresult HostApplication::queryInterface(const Uid* iid, void** object) {
    return answer(this, iid, kIHostApplicationIid, object);
}

tresult HostApplication::getName(char16* name) {
    copyToWide("Quorval test host", name, 128);
    return kResultOk;
}

tresult HostApplication::createInstance(const Uid* cid, const Uid* iid, void** object) {
    if (object == nullptr) {
        return kInvalidArgument;
    }
    *object = nullptr;
    if (!sameUid(cid, kIMessageIid) || !sameUid(iid, kIMessageIid)) {
        return kNotImplemented;
    }
    *object = static_cast<IMessage*>(new HostMessage());
    return kResultOk;
}

tresult HostMessage::queryInterface(const Uid* iid, void** object) {
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIMessageIid)) {
        *object = static_cast<IMessage*>(this);
    } else if (sameUid(iid, kIAttributeListIid)) {
        *object = static_cast<IAttributeList*>(this);
    } else {
        *object = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 HostMessage::release() {
    const uint32 left = --count;
    if (left == 0) {
        delete this;
    }
    return left;
}

tresult HostMessage::setBinary(const char* key, const void* data, uint32 bytes) {
    if (key == nullptr || (data == nullptr && bytes > 0)) {
        return kInvalidArgument;
    }
    binaryKey = key;
    const auto* first = static_cast<const std::uint8_t*>(data);
    binary.assign(first, first + bytes);
    return kResultOk;
}

tresult HostMessage::getBinary(const char* key, const void** data, uint32* bytes) {
    if (key == nullptr || data == nullptr || bytes == nullptr || binaryKey != key) {
        return kResultFalse;
    }
    *data = binary.data();
    *bytes = static_cast<uint32>(binary.size());
    return kResultOk;
}

tresult ComponentHandler::queryInterface(const Uid* iid, void** object) {
    return answer(this, iid, kIComponentHandlerIid, object);
}

}  // namespace vst3test
