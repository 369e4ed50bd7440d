#include "cprogram.h"

#include <cmath>
#include <cstring>

CProgram::CProgram() : values{1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f} {
    setName("init");
}

void CProgram::setName(const char* newName) {
    nameField.fill(0);
    if (newName == nullptr) {
        return;
    }
    std::size_t length = 0;
    while (length < kNameLength && newName[length] != 0) {
        ++length;
    }
    std::memcpy(nameField.data(), newName, length);
}

void CProgram::getName(char* out) const {
    if (out != nullptr) {
        std::memcpy(out, nameField.data(), nameField.size());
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
    values[static_cast<std::size_t>(index)] = value;
}

float CProgram::getParameter(int index) const {
    if (index < 0 || index >= quorval::kNumParameters) {
        return -1.0f;
    }
    return values[static_cast<std::size_t>(index)];
}
