// The limit on one large buffer and the size test every such allocation
// passes first.
#include "platform/buffers.h"

#include <limits>

namespace cx {

namespace {
size_t limit = 0;
} // namespace

void setBufferLimit(size_t bytes) { limit = bytes; }

void checkBufferSize(size_t count, size_t size) {
    if (size != 0 && count > std::numeric_limits<std::ptrdiff_t>::max() / size) raise(ErrOutOfMemory);
    if (limit != 0 && count * size > limit) raise(ErrOutOfMemory);
}

} // namespace cx
