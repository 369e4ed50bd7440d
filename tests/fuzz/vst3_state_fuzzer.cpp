// The VST 3 state a host hands back, any bytes: decoded, it is either
// nothing or a state with every value in [0, 1], a selection inside the
// table and names of at most 24 bytes, which encoded again decodes to
// the same; read from a stream that delivers as few bytes a call as a host's
// may, it gives the same answer and stops at the state's end.
#include "tests/fuzz/fuzz_support.h"
#include "vst3/saved_state.h"

#include <algorithm>
#include <cstring>

using namespace quorval;
using namespace quorval::vst3;

namespace {

// A host's stream over the input: reads succeed with at most `limit` bytes.
class FuzzStream final : public ::vst3::IBStream {
public:
    FuzzStream(std::span<const std::uint8_t> bytes, ::vst3::int32 limit) : bytes(bytes), limit(limit) {}

    ::vst3::tresult QUORVAL_VST3_CALL queryInterface(const ::vst3::Uid*, void** object) override {
        *object = nullptr;
        return ::vst3::kNoInterface;
    }
    ::vst3::uint32 QUORVAL_VST3_CALL addRef() override { return 1; }
    ::vst3::uint32 QUORVAL_VST3_CALL release() override { return 1; }
    ::vst3::tresult QUORVAL_VST3_CALL read(void* buffer, ::vst3::int32 count, ::vst3::int32* done) override {
        FUZZ_CHECK(buffer != nullptr && count > 0);
        const std::size_t take =
            std::min({static_cast<std::size_t>(count), static_cast<std::size_t>(limit), bytes.size() - position});
        std::memcpy(buffer, bytes.data() + position, take);
        position += take;
        if (done != nullptr) {
            *done = static_cast<::vst3::int32>(take);
        }
        return ::vst3::kResultOk;
    }
    ::vst3::tresult QUORVAL_VST3_CALL write(void*, ::vst3::int32, ::vst3::int32*) override {
        return ::vst3::kResultFalse;
    }
    ::vst3::tresult QUORVAL_VST3_CALL seek(::vst3::int64, ::vst3::int32, ::vst3::int64*) override {
        return ::vst3::kResultFalse;
    }
    ::vst3::tresult QUORVAL_VST3_CALL tell(::vst3::int64* where) override {
        *where = static_cast<::vst3::int64>(position);
        return ::vst3::kResultOk;
    }

    std::span<const std::uint8_t> bytes;
    ::vst3::int32 limit;
    std::size_t position = 0;
};

bool sameState(const SavedState& a, const SavedState& b) {
    if (a.values != b.values || a.bypass != b.bypass || a.programs.selected != b.programs.selected ||
        a.programs.values != b.programs.values) {
        return false;
    }
    for (std::size_t p = 0; p < a.programs.names.size(); ++p) {
        if (std::strcmp(a.programs.names[p], b.programs.names[p]) != 0) {
            return false;
        }
    }
    return true;
}

void checkState(const SavedState& state) {
    const auto normalised = [](const ProgramTable::Values& values) {
        return std::all_of(values.begin(), values.end(), [](float v) { return v >= 0.0f && v <= 1.0f; });
    };
    FUZZ_CHECK(normalised(state.values));
    FUZZ_CHECK(state.programs.selected >= 0 && state.programs.selected < ProgramTable::kCount);
    for (std::size_t p = 0; p < state.programs.names.size(); ++p) {
        const auto& name = state.programs.names[p].text;
        FUZZ_CHECK(fuzz::terminatedLength(name.data(), name.size()) <= CProgram::kNameLength);
        FUZZ_CHECK(normalised(state.programs.values[p]));
    }
}

}  // namespace

// Input: one byte giving the stream's most bytes a read, then the state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const std::optional<SavedState> decoded = decodeState(bytes);
    if (decoded) {
        checkState(*decoded);
        const std::optional<SavedState> again = decodeState(encodeState(*decoded));
        FUZZ_CHECK(again && sameState(*decoded, *again));
    }

    FuzzStream stream(bytes, data[0] == 0 ? 0x7fffffff : data[0]);
    const std::optional<SavedState> read = readState(&stream);
    FUZZ_CHECK(read.has_value() == decoded.has_value());
    if (read) {
        FUZZ_CHECK(sameState(*read, *decoded));
        const std::uint32_t payload = std::uint32_t{bytes[8]} | std::uint32_t{bytes[9]} << 8 |
                                      std::uint32_t{bytes[10]} << 16 | std::uint32_t{bytes[11]} << 24;
        FUZZ_CHECK(stream.position == 12 + std::size_t{payload});
    }
    return 0;
}
