// How the tools compare what a user typed with a name the plug-in gives:
// surrounding blanks do not count, letter case does not count.
#pragma once

#include <string>
#include <string_view>

std::string trimmed(std::string_view text);
bool sameTextIgnoringCase(std::string_view typed, std::string_view shown);
