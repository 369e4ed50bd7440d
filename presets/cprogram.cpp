#include "presets/cprogram.h"

#include "platform/os/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
// Enough of a longer name to see the whole character crossing the limit.
constexpr std::size_t kLongestNameLooked = CProgram::kNameLength + 4;
}  // namespace

CProgram::CProgram() : values{1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f} {
    setName("init");
}

CProgram::CProgram(const CProgram& other) : CProgram() { *this = other; }

CProgram& CProgram::operator=(const CProgram& other) {
    if (this != &other) {
        // name() has released the other program's lock before setName takes this one's, so two
        // programs assigned to each other from two threads cannot deadlock.
        CProgram::setName(other.name());
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i].store(other.values[i].load(kRelaxed), kRelaxed);
        }
    }
    return *this;
}

void CProgram::setName(const char* newName) {
    std::array<char, kNameLength + 1> cut{};
    if (newName != nullptr) {
        const std::string_view kept =
            quorval::cutToFit(std::string_view(newName, strnlen(newName, kLongestNameLooked)), kNameLength);
        std::copy(kept.begin(), kept.end(), cut.begin());
    }
    const std::lock_guard<std::mutex> hold(nameLock);
    nameField = cut;
}

CProgram::Name CProgram::name() const {
    Name copy;
    const std::lock_guard<std::mutex> hold(nameLock);
    copy.text = nameField;
    return copy;
}

void CProgram::getName(char* out) const {
    if (out != nullptr) {
        const Name copy = name();
        // All 25 bytes are written, even for a short name.
        for (std::size_t i = 0; i < copy.text.size(); ++i) {
            out[i] = copy.text[i];
        }
    }
}

void CProgram::setParameter(int index, float value) {
    if (index < 0 || index >= quorval::kNumParameters) {
        return;
    }
    std::atomic<float>& stored = values[static_cast<std::size_t>(index)];
    stored.store(quorval::storableParameterValue(value, stored.load(kRelaxed)), kRelaxed);
}

float CProgram::getParameter(int index) const {
    if (index < 0 || index >= quorval::kNumParameters) {
        return -1.0f;
    }
    return values[static_cast<std::size_t>(index)].load(kRelaxed);
}
