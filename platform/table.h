// A fixed table with declared bounds; an index outside raises "Subscript out
// of range" (9), as array access in the program does.
#pragma once
#include <array>
#include <cstddef>

#include "platform/errors.h"

namespace cx {

template <class T, int Lo, int Hi>
class Table {
public:
    static constexpr int lower = Lo;
    static constexpr int upper = Hi;
    static constexpr int size = Hi - Lo + 1;
    T& operator[](long long i) {
        if (i < Lo || i > Hi) raise(ErrSubscript);
        return v_[static_cast<size_t>(i - Lo)];
    }
    const T& operator[](long long i) const {
        if (i < Lo || i > Hi) raise(ErrSubscript);
        return v_[static_cast<size_t>(i - Lo)];
    }
    void fill(const T& x) { v_.fill(x); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    auto begin() { return v_.begin(); }
    auto end() { return v_.end(); }
    auto begin() const { return v_.begin(); }
    auto end() const { return v_.end(); }
    bool operator==(const Table&) const = default;

private:
    std::array<T, static_cast<size_t>(size)> v_{};
};

} // namespace cx
