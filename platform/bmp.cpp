#include "platform/bmp.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/errors.h"

namespace cx {

namespace {
void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& b, unsigned long v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
} // namespace

void writeBmp(const std::string& path, const Surface& img) {
    const int w = img.width(), h = img.height();
    const unsigned long rowBytes = (static_cast<unsigned long>(w) * 3 + 3) & ~3ul;
    const unsigned long dataBytes = rowBytes * static_cast<unsigned long>(h);
    std::vector<unsigned char> b;
    b.reserve(54 + dataBytes);
    b.push_back('B');
    b.push_back('M');
    put32(b, 54 + dataBytes);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, static_cast<unsigned long>(w));
    put32(b, static_cast<unsigned long>(h));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, dataBytes);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        unsigned long start = b.size();
        for (int x = 0; x < w; ++x) {
            unsigned c = static_cast<unsigned>(img.pixel(x, y)); // 0x00BBGGRR
            b.push_back((c >> 16) & 0xFF); // blue
            b.push_back((c >> 8) & 0xFF);  // green
            b.push_back(c & 0xFF);         // red
        }
        while (b.size() - start < rowBytes) b.push_back(0);
    }
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) raise(errno == ENOENT ? ErrPathNotFound : ErrPermissionDenied);
    size_t n = std::fwrite(b.data(), 1, b.size(), fp);
    int closed = std::fclose(fp);
    if (n != b.size() || closed != 0) raise(ErrDiskFull);
}

} // namespace cx
