// Reads a registry value as it is stored, type and bytes, past any settings
// code: what tests of the Windows store and the DLL's scenarios look at.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <string>

struct RawRegistryValue {
    bool found = false;
    DWORD type = 0;
    std::string data;
};

inline RawRegistryValue readRawRegistryValue(HKEY hive, const std::string& keyPath, const char* name) {
    RawRegistryValue value;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(hive, keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
        return value;
    }
    char buffer[512];
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(opened, name, nullptr, &value.type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
        value.found = true;
        value.data.assign(buffer, size);
    }
    RegCloseKey(opened);
    return value;
}
#endif
