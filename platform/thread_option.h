// The value of a --threads N option, read alike by the desktop program, the
// benchmark and the scenario driver: one or two decimal digits and nothing
// else (no sign, no exponent, no trailing letters), from 1 to
// MaxThreadOption. Anything else is refused with threadOptionError.
#pragma once
#include <optional>
#include <string>

namespace cx {

inline constexpr int MaxThreadOption = 64;
inline constexpr const char* threadOptionError = "--threads needs a number of threads from 1 to 64";

// The number of threads `text` names, or nothing where it names none.
std::optional<int> threadOptionValue(const std::string& text);

} // namespace cx
