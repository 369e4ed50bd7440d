#include "vst3/saved_state.h"

#include "presets/program_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quorval::vst3 {

namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'Q', 'V', '3'};
constexpr std::size_t kHeaderBytes = 12;  // magic, version, payload length
constexpr std::size_t kPayloadV1 = 4 * kNumParameters + 4 + 1 + ProgramTable::kCount * kRecordSize;
// Far above any later version's needs; a larger length is damage.
constexpr std::uint32_t kLargestPayload = 1u << 20;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

std::uint32_t get32(const std::uint8_t* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
}

void putValues(std::vector<std::uint8_t>& out, const ProgramTable::Values& values) {
    for (float v : values) {
        put32(out, std::bit_cast<std::uint32_t>(v));
    }
}

bool getValues(const std::uint8_t* in, ProgramTable::Values& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float v = std::bit_cast<float>(get32(in + 4 * i));
        if (!(v >= 0.0f && v <= 1.0f)) {
            return false;
        }
        values[i] = v;
    }
    return true;
}

bool readExactly(::vst3::IBStream* stream, std::uint8_t* buffer, std::size_t bytes) {
    std::size_t got = 0;
    while (got < bytes) {
        const std::size_t want = std::min<std::size_t>(bytes - got, std::numeric_limits<::vst3::int32>::max());
        ::vst3::int32 read = 0;
        // Some hosts report success with fewer bytes than asked: the count decides.
        if (stream->read(buffer + got, static_cast<::vst3::int32>(want), &read) != ::vst3::kResultOk || read <= 0 ||
            static_cast<std::size_t>(read) > want) {
            return false;
        }
        got += static_cast<std::size_t>(read);
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodeState(const SavedState& state) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    put32(out, kStateVersion);
    put32(out, static_cast<std::uint32_t>(kPayloadV1));
    putValues(out, state.values);
    put32(out, static_cast<std::uint32_t>(state.programs.selected));
    out.push_back(state.bypass ? 1 : 0);
    for (int p = 0; p < ProgramTable::kCount; ++p) {
        const CProgram::Name& name = state.programs.names[static_cast<std::size_t>(p)];
        const std::size_t length = std::min(std::strlen(name), kNameFieldSize);
        std::uint8_t field[kNameFieldSize] = {};
        std::memcpy(field, name.text.data(), length);
        out.insert(out.end(), field, field + kNameFieldSize);
        putValues(out, state.programs.values[static_cast<std::size_t>(p)]);
    }
    return out;
}

std::optional<SavedState> decodeState(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0 ||
        get32(bytes.data() + 4) != kStateVersion) {
        return std::nullopt;
    }
    const std::uint32_t payload = get32(bytes.data() + 8);
    if (payload < kPayloadV1 || payload > kLargestPayload || bytes.size() - kHeaderBytes < payload) {
        return std::nullopt;
    }
    const std::uint8_t* in = bytes.data() + kHeaderBytes;
    SavedState state;
    if (!getValues(in, state.values)) {
        return std::nullopt;
    }
    in += 4 * kNumParameters;
    const std::int32_t selected = static_cast<std::int32_t>(get32(in));
    in += 4;
    if (selected < 0 || selected >= ProgramTable::kCount || in[0] > 1) {
        return std::nullopt;
    }
    state.programs.selected = selected;
    state.bypass = in[0] == 1;
    in += 1;
    for (int p = 0; p < ProgramTable::kCount; ++p) {
        const std::array<char, kNameFieldSize + 1> name =
            decodeNameField(std::span<const std::uint8_t, kNameFieldSize>(in, kNameFieldSize));
        std::memcpy(state.programs.names[static_cast<std::size_t>(p)].text.data(), name.data(), name.size());
        if (!getValues(in + kNameFieldSize, state.programs.values[static_cast<std::size_t>(p)])) {
            return std::nullopt;
        }
        in += kRecordSize;
    }
    return state;
}

bool writeState(::vst3::IBStream* stream, const SavedState& state) {
    if (stream == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> bytes = encodeState(state);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ::vst3::int32 written = 0;
        if (stream->write(bytes.data() + done, static_cast<::vst3::int32>(bytes.size() - done), &written) !=
                ::vst3::kResultOk ||
            written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<SavedState> readState(::vst3::IBStream* stream) {
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(kHeaderBytes);
    if (!readExactly(stream, bytes.data(), kHeaderBytes) || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        return std::nullopt;
    }
    const std::uint32_t payload = get32(bytes.data() + 8);
    if (payload < kPayloadV1 || payload > kLargestPayload) {
        return std::nullopt;
    }
    bytes.resize(kHeaderBytes + payload);
    if (!readExactly(stream, bytes.data() + kHeaderBytes, payload)) {
        return std::nullopt;
    }
    return decodeState(bytes);
}

}  // namespace quorval::vst3
