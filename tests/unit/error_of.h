// The number of the run error a call raises, 0 when it raises none.
#pragma once
#include <functional>

#include "platform/errors.h"

namespace cx::test {

inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.number();
    }
    return 0;
}

} // namespace cx::test
