#include "files/io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/arith.h"

namespace cx::io {

Value Value::of(const std::string& raw) {
    Value v;
    v.text = raw;
    if (raw.empty()) return v;
    if (const std::optional<double> number = numericValue(raw)) {
        v.kind = Number;
        v.number = *number;
    } else {
        v.kind = Text;
    }
    return v;
}

double Value::asNumber() const {
    switch (kind) {
    case Empty: return 0;
    case Number: return number;
    case Text: break;
    }
    raise(ErrTypeMismatch);
}

std::string Value::printed() const {
    switch (kind) {
    case Empty: return {};
    case Number: return numText(number);
    case Text: break;
    }
    return text;
}

FileGuard::~FileGuard() {
    if (!files_.isOpen(number_)) return;
    try {
        files_.close(number_);
    } catch (const RunError&) {
        // the error that brought us here is the one reported
    }
}

void replaceFile(const std::string& pathIn, const std::function<void(const std::string& temp)>& write,
                 const std::function<void()>& beforeRename) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // only a full path: an empty or relative one would land in the
    // process's current folder
    if (pathIn.empty() || pathIn[0] != '/') raise(ErrBadFileNumber);
    // a link is written through, as opening it for output would
    std::string path = pathIn;
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) path = target.string();
    }
    // what opening the file itself for output would refuse
    if (folderExists(path)) raise(ErrPathFileAccess);
    const bool existed = fileExists(path);
    if (existed && ::access(path.c_str(), W_OK) != 0) raise(ErrPermissionDenied);
    // a name of its own rather than one made from the file's name, which
    // could be longer than a folder entry may be
    const std::string temp = makeTempFile(dirName(path));
    try {
        write(temp);
        // the new file keeps the old one's permissions
        if (existed) fs::permissions(temp, fs::status(path, ec).permissions(), ec);
        if (beforeRename) beforeRename();
        if (std::rename(temp.c_str(), path.c_str()) != 0) raise(fileErrorFor(errno));
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
}

void replaceSeqFile(Program& p, const std::string& path, const std::function<void(int number)>& write,
                    const std::function<void()>& beforeRename) {
    replaceFile(
        path,
        [&](const std::string& temp) {
            const int n = p.files.freeFile();
            FileGuard guard(p.files, n);
            p.files.open(temp, FileMode::Output, n);
            write(n);
            // closing reports a write that did not reach the disk
            p.files.close(n);
        },
        beforeRename);
}

} // namespace cx::io
