#include "cprogram.h"

#include <cmath>
#include <thread>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

CProgram::CProgram() : values{1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f} {
    setName("init");
}

CProgram::CProgram(const CProgram& other) : CProgram() { *this = other; }

CProgram& CProgram::operator=(const CProgram& other) {
    if (this != &other) {
        CProgram::setName(other.name());
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i].store(other.values[i].load(kRelaxed), kRelaxed);
        }
    }
    return *this;
}

// The name's characters are released after the version turns odd and before
// it turns even again, and acquired between the reader's two looks at the
// version; a reader that saw any new character therefore sees the version
// moved and reads again.
void CProgram::setName(const char* newName) {
    std::array<char, kNameLength + 1> cut{};
    for (std::size_t length = 0; newName != nullptr && length < kNameLength && newName[length] != 0; ++length) {
        cut[length] = newName[length];
    }
    while (waitingReaders.load(kRelaxed) != 0) {
        std::this_thread::yield();
    }
    unsigned version = nameVersion.load(kRelaxed);
    while ((version & 1u) != 0 ||
           !nameVersion.compare_exchange_weak(version, version + 1, std::memory_order_acquire, kRelaxed)) {
        std::this_thread::yield();
        version = nameVersion.load(kRelaxed);
    }
    for (std::size_t i = 0; i < cut.size(); ++i) {
        nameField[i].store(cut[i], std::memory_order_release);
    }
    nameVersion.store(version + 2, std::memory_order_release);
}

CProgram::Name CProgram::name() const {
    constexpr int kMissesBeforeWaiting = 8;
    Name copy;
    bool waiting = false;
    for (int misses = 0;; ++misses) {
        const unsigned before = nameVersion.load(std::memory_order_acquire);
        if ((before & 1u) == 0) {
            for (std::size_t i = 0; i < copy.text.size(); ++i) {
                copy.text[i] = nameField[i].load(std::memory_order_acquire);
            }
            if (nameVersion.load(kRelaxed) == before) {
                if (waiting) {
                    waitingReaders.fetch_sub(1, kRelaxed);
                }
                return copy;
            }
        }
        if (!waiting && misses >= kMissesBeforeWaiting) {
            waitingReaders.fetch_add(1, kRelaxed);
            waiting = true;
        }
        std::this_thread::yield();
    }
}

void CProgram::getName(char* out) const {
    if (out != nullptr) {
        const Name copy = name();
        for (std::size_t i = 0; i < copy.text.size(); ++i) {
            out[i] = copy.text[i];
        }
    }
}

void CProgram::setParameter(int index, float value) {
    if (index < 0 || index >= quorval::kNumParameters) {
        return;
    }
    if (std::isnan(value)) {
        value = 0.0f;
    } else if (value < 0.0f) {
        value = 0.0f;
    } else if (value > 1.0f) {
        value = 1.0f;
    }
    values[static_cast<std::size_t>(index)].store(value, kRelaxed);
}

float CProgram::getParameter(int index) const {
    if (index < 0 || index >= quorval::kNumParameters) {
        return -1.0f;
    }
    return values[static_cast<std::size_t>(index)].load(kRelaxed);
}
