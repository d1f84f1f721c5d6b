#include "platform/thread_option.h"

namespace cx {

std::optional<int> threadOptionValue(const std::string& text) {
    // two digits at most: a longer number is out of range anyway, and no
    // conversion can overflow
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > MaxThreadOption) return std::nullopt;
    return n;
}

} // namespace cx
