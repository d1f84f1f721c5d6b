// The program's large buffers (the cell planes, the canvas image and a run's
// memory bitmap) are allocated here, so that an allocation that fails is the
// run error Out of memory (7) wherever it happens and the caller still holds
// its old buffer. A limit on the size of one buffer lets tests make such
// allocations fail without depending on the machine's memory.
#pragma once
#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/errors.h"

namespace cx {

// The largest buffer, in bytes, that newBuffer allocates; 0 (the default)
// sets no limit of its own.
void setBufferLimit(size_t bytes);

// Raises Out of memory when `count` elements of `size` bytes are more than
// the limit or than memory can be asked for.
void checkBufferSize(size_t count, size_t size);

// A buffer of `count` elements, each `fill`.
template <class T>
std::vector<T> newBuffer(size_t count, T fill) {
    checkBufferSize(count, sizeof(T));
    try {
        return std::vector<T>(count, fill);
    } catch (const std::bad_alloc&) {
        raise(ErrOutOfMemory);
    } catch (const std::length_error&) {
        raise(ErrOutOfMemory);
    }
}

} // namespace cx
