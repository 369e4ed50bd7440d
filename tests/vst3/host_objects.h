// The host's side of the interface, for our test host: a memory stream, the
// parameter changes of one block (input and output), a host application and
// a component handler that records what the controller tells it.
#pragma once

#include "platform/vst3/component.h"
#include "platform/vst3/connection.h"
#include "platform/vst3/controller.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vst3test {

// Objects on the test's stack: reference counting is accepted and ignored.
template <typename Interface>
class StackObject : public Interface {
public:
    vst3::uint32 QUORVAL_VST3_CALL addRef() override { return 1; }
    vst3::uint32 QUORVAL_VST3_CALL release() override { return 1; }
};

class MemoryStream final : public StackObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> contents) : bytes(std::move(contents)) {}

    vst3::tresult QUORVAL_VST3_CALL queryInterface(const vst3::Uid* iid, void** object) override;
    vst3::tresult QUORVAL_VST3_CALL read(void* buffer, vst3::int32 count, vst3::int32* done) override;
    vst3::tresult QUORVAL_VST3_CALL write(void* buffer, vst3::int32 count, vst3::int32* done) override;
    vst3::tresult QUORVAL_VST3_CALL seek(vst3::int64 to, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult QUORVAL_VST3_CALL tell(vst3::int64* where) override;

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    // Reads deliver at most this many bytes and still report success, as
    // some hosts' streams do; 0: no limit.
    vst3::int32 readLimit = 0;
};

class ValueQueue final : public StackObject<vst3::IParamValueQueue> {
public:
    ValueQueue() { points.reserve(64); }
    vst3::tresult QUORVAL_VST3_CALL queryInterface(const vst3::Uid* iid, void** object) override;
    vst3::ParamID QUORVAL_VST3_CALL getParameterId() override { return id; }
    vst3::int32 QUORVAL_VST3_CALL getPointCount() override { return static_cast<vst3::int32>(points.size()); }
    vst3::tresult QUORVAL_VST3_CALL getPoint(vst3::int32 index, vst3::int32* offset, double* value) override;
    vst3::tresult QUORVAL_VST3_CALL addPoint(vst3::int32 offset, double value, vst3::int32* index) override;

    struct Point {
        vst3::int32 offset;
        double value;
    };
    vst3::ParamID id = 0;
    std::vector<Point> points;  // at most 64: a full queue refuses more
};

class ParameterChanges final : public StackObject<vst3::IParameterChanges> {
public:
    // Room for 64 queues made ahead, so that the plug-in's additions allocate nothing.
    ParameterChanges() : queues(64) {}
    vst3::tresult QUORVAL_VST3_CALL queryInterface(const vst3::Uid* iid, void** object) override;
    vst3::int32 QUORVAL_VST3_CALL getParameterCount() override { return static_cast<vst3::int32>(used); }
    vst3::IParamValueQueue* QUORVAL_VST3_CALL getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* QUORVAL_VST3_CALL addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

    // A point for the test to send.
    void add(vst3::ParamID id, vst3::int32 offset, double value);
    // The queue of a parameter, or null.
    const ValueQueue* find(vst3::ParamID id) const;
    void clear();

    std::vector<ValueQueue> queues;
    std::size_t used = 0;
};

// A message as a host makes one: an ID and binary attributes, counted.
class HostMessage final : public vst3::IMessage, public vst3::IAttributeList {
public:
    vst3::tresult QUORVAL_VST3_CALL queryInterface(const vst3::Uid* iid, void** object) override;
    vst3::uint32 QUORVAL_VST3_CALL addRef() override { return ++count; }
    vst3::uint32 QUORVAL_VST3_CALL release() override;
    const char* QUORVAL_VST3_CALL getMessageID() override { return id.c_str(); }
    void QUORVAL_VST3_CALL setMessageID(const char* newId) override { id = newId != nullptr ? newId : ""; }
    vst3::IAttributeList* QUORVAL_VST3_CALL getAttributes() override { return this; }
    vst3::tresult QUORVAL_VST3_CALL setInt(const char*, vst3::int64) override { return vst3::kNotImplemented; }
    vst3::tresult QUORVAL_VST3_CALL getInt(const char*, vst3::int64*) override { return vst3::kResultFalse; }
    vst3::tresult QUORVAL_VST3_CALL setFloat(const char*, double) override { return vst3::kNotImplemented; }
    vst3::tresult QUORVAL_VST3_CALL getFloat(const char*, double*) override { return vst3::kResultFalse; }
    vst3::tresult QUORVAL_VST3_CALL setString(const char*, const vst3::char16*) override {
        return vst3::kNotImplemented;
    }
    vst3::tresult QUORVAL_VST3_CALL getString(const char*, vst3::char16*, vst3::uint32) override {
        return vst3::kResultFalse;
    }
    vst3::tresult QUORVAL_VST3_CALL setBinary(const char* key, const void* data, vst3::uint32 bytes) override;
    vst3::tresult QUORVAL_VST3_CALL getBinary(const char* key, const void** data, vst3::uint32* bytes) override;

    std::string id;
    std::string binaryKey;
    std::vector<std::uint8_t> binary;
    vst3::uint32 count = 1;
};

class HostApplication final : public StackObject<vst3::IHostApplication> {
public:
    vst3::tresult QUORVAL_VST3_CALL queryInterface(const vst3::Uid* iid, void** object) override;
    vst3::tresult QUORVAL_VST3_CALL getName(vst3::char16* name) override;
    vst3::tresult QUORVAL_VST3_CALL createInstance(const vst3::Uid*, const vst3::Uid*, void** object) override;
};

class ComponentHandler final : public StackObject<vst3::IComponentHandler> {
public:
    vst3::tresult QUORVAL_VST3_CALL queryInterface(const vst3::Uid* iid, void** object) override;
    vst3::tresult QUORVAL_VST3_CALL beginEdit(vst3::ParamID id) override {
        edits.push_back({'b', id, 0.0});
        return vst3::kResultOk;
    }
    vst3::tresult QUORVAL_VST3_CALL performEdit(vst3::ParamID id, double value) override {
        edits.push_back({'p', id, value});
        return vst3::kResultOk;
    }
    vst3::tresult QUORVAL_VST3_CALL endEdit(vst3::ParamID id) override {
        edits.push_back({'e', id, 0.0});
        return vst3::kResultOk;
    }
    vst3::tresult QUORVAL_VST3_CALL restartComponent(vst3::int32 flags) override {
        restarts.push_back(flags);
        return vst3::kResultOk;
    }
    std::vector<vst3::int32> restarts;
    struct Edit {
        char kind;  // 'b'egin, 'p'erform, 'e'nd
        vst3::ParamID id;
        double value;
    };
    std::vector<Edit> edits;
};

}  // namespace vst3test
