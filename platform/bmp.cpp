#include "platform/bmp.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/buffers.h"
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

// Closes the file on every way out.
struct FileCloser {
    std::FILE* fp;
    ~FileCloser() {
        if (fp) std::fclose(fp);
    }
};
} // namespace

// The file is written a row at a time: the one buffer it needs, a row, comes
// from the program's buffers, so that a canvas too large to export is Out of
// memory rather than a failure outside the program's errors.
void writeBmp(const std::string& path, const Surface& img) {
    const int w = img.width(), h = img.height();
    const unsigned long rowBytes = (static_cast<unsigned long>(w) * 3 + 3) & ~3ul;
    const unsigned long dataBytes = rowBytes * static_cast<unsigned long>(h);
    std::vector<unsigned char> header;
    header.push_back('B');
    header.push_back('M');
    put32(header, 54 + dataBytes);
    put32(header, 0);
    put32(header, 54);
    put32(header, 40);
    put32(header, static_cast<unsigned long>(w));
    put32(header, static_cast<unsigned long>(h));
    put16(header, 1);
    put16(header, 24);
    put32(header, 0);
    put32(header, dataBytes);
    put32(header, 2835);
    put32(header, 2835);
    put32(header, 0);
    put32(header, 0);
    std::vector<unsigned char> row = newBuffer<unsigned char>(rowBytes, 0);

    FileCloser file{std::fopen(path.c_str(), "wb")};
    if (!file.fp) raise(errno == ENOENT ? ErrPathNotFound : ErrPermissionDenied);
    bool written = std::fwrite(header.data(), 1, header.size(), file.fp) == header.size();
    for (int y = h - 1; written && y >= 0; --y) {
        unsigned char* out = row.data();
        for (int x = 0; x < w; ++x) {
            unsigned c = static_cast<unsigned>(img.pixel(x, y)); // 0x00BBGGRR
            *out++ = (c >> 16) & 0xFF; // blue
            *out++ = (c >> 8) & 0xFF;  // green
            *out++ = c & 0xFF;         // red
        }
        written = std::fwrite(row.data(), 1, row.size(), file.fp) == row.size();
    }
    const int closed = std::fclose(file.fp);
    file.fp = nullptr;
    if (!written || closed != 0) raise(ErrDiskFull);
}

} // namespace cx
