/*
 * Opens numbered sequential text files and reads and writes them one value per line, turning errno
 * values and failed writes into numbered run errors. It also provides folder helpers, temporary
 * save files and a folder lock. SeqFiles keeps every open file in a map from its number to its
 * FILE, mode and path. open must succeed under a number before writeLine, readValue, flush or eof
 * can use it, and close or closeAll frees the number again. One write limit, shared by every
 * SeqFiles object, counts down across all writes to imitate a full disk. makeTempFile,
 * isTempFileName and removeOldTempFiles share one name shape, so the sweep removes only files of
 * that shape.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <cstring>
#include <unistd.h>

#include "platform/errors.h"

namespace fs = std::filesystem;

namespace cx {

namespace {
// Bytes still allowed on disk for all sequential writes together; a negative value means no limit.
long long writeLimit = -1;
} // namespace

void setWriteLimit(long long bytes) { writeLimit = bytes; }

SeqFiles::~SeqFiles() { closeAll(); }

// Returns the smallest number from 1 up with no open file: with 1 and 3 open it gives 2. It does
// not stop at the 511 that open accepts.
int SeqFiles::freeFile() const {
    int n = 1;
    while (files_.count(n)) ++n;
    return n;
}

int fileErrorFor(int e) {
    switch (e) {
    case ENOENT: return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrPermissionDenied;
    case ENOSPC: return ErrDiskFull;
    case ENAMETOOLONG: return ErrBadFileNumber; // "Bad file name or number"
    default: return ErrPathFileAccess;
    }
}

void SeqFiles::open(const std::string& path, FileMode mode, int number) {
    // These checks run before anything is touched, so a refused open leaves the table and the disk
    // as they were.
    if (number < 1 || number > 511) raise(ErrBadFileNumber);
    if (files_.count(number)) raise(ErrFileAlreadyOpen);
    if (path.empty()) raise(ErrBadFileNumber);
    std::error_code ec;
    // A folder is refused here before fopen is tried, so it always gives Path/File access error.
    if (fs::is_directory(path, ec)) raise(ErrPathFileAccess);
    const char* m = mode == FileMode::Input ? "rb" : mode == FileMode::Output ? "wb" : "ab";
    std::FILE* fp = std::fopen(path.c_str(), m);
    if (!fp) {
        int e = errno;
        // This applies only to reading. ENOENT alone cannot tell a missing file from a missing
        // folder, so the folder is checked. A bare name, with an empty folder part, counts as the
        // current folder. A missing folder falls through to Path not found.
        if (mode == FileMode::Input && e == ENOENT) {
            // a missing file in an existing folder is "File not found"
            std::string dir = dirName(path);
            if (dir.empty() || folderExists(dir)) raise(ErrFileNotFound);
        }
        raise(fileErrorFor(e));
    }
    // The entry is recorded only after fopen succeeded, so every entry holds an open FILE.
    files_[number] = Open{fp, mode, path};
}

SeqFiles::Open& SeqFiles::get(int number) {
    auto it = files_.find(number);
    if (it == files_.end()) raise(ErrBadFileNumber);
    return it->second;
}

const SeqFiles::Open* SeqFiles::find(int number) const {
    auto it = files_.find(number);
    return it == files_.end() ? nullptr : &it->second;
}

bool SeqFiles::isOpen(int number) const { return find(number) != nullptr; }

void SeqFiles::close(int number) {
    auto it = files_.find(number);
    if (it == files_.end()) return;
    std::FILE* fp = it->second.fp;
    // The entry is erased before fclose, so the number is free again even when fclose reports an
    // error.
    files_.erase(it);
    if (std::fclose(fp) != 0) raise(ErrDiskFull);
}

void SeqFiles::closeAll() {
    // fclose results are not checked here, so the destructor, which calls this, raises nothing.
    for (auto& [n, f] : files_) std::fclose(f.fp);
    files_.clear();
}

void SeqFiles::writeLine(int number, const std::string& value) {
    Open& f = get(number);
    if (f.mode == FileMode::Input) raise(ErrBadFileMode);
    const std::string line = value + "\r\n";
    // Example: with a limit of 4, value "abc" makes a 5-byte line. 4 bytes are written, the limit
    // drops to 0 and Disk full is raised. With a limit of 10 the line is written and 5 bytes
    // remain.
    if (writeLimit >= 0 && static_cast<long long>(line.size()) > writeLimit) {
        std::fwrite(line.data(), 1, static_cast<size_t>(writeLimit), f.fp);
        writeLimit = 0;
        raise(ErrDiskFull);
    }
    if (writeLimit >= 0) writeLimit -= static_cast<long long>(line.size());
    if (std::fwrite(line.data(), 1, line.size(), f.fp) != line.size()) raise(ErrDiskFull);
}

void SeqFiles::writeQuoted(int number, const std::string& value) { writeLine(number, "\"" + value + "\""); }

void SeqFiles::flush(int number) {
    Open& f = get(number);
    if (std::fflush(f.fp) != 0) raise(ErrDiskFull);
}

std::string SeqFiles::readValue(int number) {
    Open& f = get(number);
    if (f.mode != FileMode::Input) raise(ErrBadFileMode);
    // The first read tells an exhausted file (Input past end) from an empty line, which yields an
    // empty value.
    int c = getc_unlocked(f.fp);
    if (c == EOF) raise(ErrInputPastEnd);
    std::string line;
    // at most MaxValueLine bytes before the line end, which may be CR LF
    while (c != EOF && c != '\n') {
        // The check comes before each append, so at most MaxValueLine + 1 bytes are held, leaving
        // room for the CR after a full-length line. Example: 4096 bytes then CR LF pass, while
        // 4097 bytes before LF raise at the check after the loop.
        if (line.size() > MaxValueLine) raise(ErrTypeMismatch);
        line.push_back(static_cast<char>(c));
        c = getc_unlocked(f.fp);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > MaxValueLine) raise(ErrTypeMismatch);
    // leading blanks are skipped as the reader of a value does
    size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    line.erase(0, b);
    if (line.size() >= 2 && line.front() == '"') {
        size_t q = line.find('"', 1);
        // Only the text up to the second quote is kept, and anything after it on the line is
        // dropped. A line with a single quote falls through and keeps that quote.
        if (q != std::string::npos) return line.substr(1, q - 1);
    }
    // one value a line: a comma is part of the value, which then is no
    // number; trailing blanks are dropped
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return line;
}

bool SeqFiles::eof(int number) const {
    const Open* f = find(number);
    if (!f) raise(ErrBadFileNumber);
    // Peeks one byte and pushes it back, so a following readValue still sees it. The FILE changes
    // even though the method is const.
    int c = std::fgetc(f->fp);
    if (c == EOF) return true;
    std::ungetc(c, f->fp);
    return false;
}

void deleteFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) raise(ErrFileNotFound);
    // remove returns false when nothing was removed, and that is reported as Permission denied.
    if (!fs::remove(path, ec)) raise(ErrPermissionDenied);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

long long fileLength(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    // A folder and a missing file both give -1, since file_size fails for either.
    return ec ? -1 : static_cast<long long>(n);
}

bool makeEmptyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    // O_EXCL refuses any existing name, even a dangling link, so nothing is written over. The
    // answer comes from fileExists, so a regular file that already existed also gives true.
    return fileExists(path);
}

bool cutFile(const std::string& path, long long length) { return ::truncate(path.c_str(), length) == 0; }

bool makeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success is judged by the folder existing afterwards, so a folder that was already there
    // gives true.
    return folderExists(path);
}

std::vector<std::string> listFolder(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    // An error opening or advancing the folder ends the loop and returns the names gathered so
    // far, sorted.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // FNM_CASEFOLD makes "*.ilf" match "A.ILF" as well.
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> listSubfolders(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
constexpr char TempPrefix[] = ".cerulox-save-";
constexpr char TempSuffix[] = ".tmp";
constexpr size_t TempLetters = 8;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
} // namespace

std::string makeTempFile(const std::string& folder) {
    // One engine, seeded once per process, is shared by every call.
    static std::mt19937_64 draw{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TempPrefix;
        uint64_t r = draw();
        // Takes eight base-36 digits of one 64-bit draw: r % 36 picks a letter and r /= 36 moves
        // on to the next.
        for (size_t i = 0; i < TempLetters; ++i, r /= 36) name += Letters[r % 36];
        name += TempSuffix;
        const std::string path = joinPath(folder, name);
        // created exclusively: a name that is taken is never written over
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name (EEXIST) is retried, with a new draw. Any other failure means the
        // folder cannot take the file. After 100 taken names the call raises Path/File access
        // error.
        if (errno != EEXIST) raise(fileErrorFor(errno));
    }
    raise(ErrPathFileAccess);
}

bool isTempFileName(const std::string& name) {
    const std::string prefix = TempPrefix, suffix = TempSuffix;
    // The length must be exactly 14 + 8 + 4 = 26 and the middle must come only from Letters, so
    // upper-case letters are refused.
    if (name.size() != prefix.size() + TempLetters + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(prefix.size() + TempLetters, suffix.size(), suffix) != 0)
        return false;
    const std::string letters = name.substr(prefix.size(), TempLetters);
    return letters.find_first_not_of(Letters) == std::string::npos;
}

bool liesWithin(const std::string& path, const std::string& root) {
    std::error_code ec, er;
    // canonical follows links and fails for a path that does not exist, which gives false.
    const fs::path real = fs::canonical(path, ec), top = fs::canonical(root, er);
    if (ec || er) return false;
    auto r = real.begin();
    // Paths are compared whole component by component, so root /a/b does not contain /a/bc even
    // though the strings share a prefix.
    for (auto t = top.begin(); t != top.end(); ++t, ++r)
        if (r == real.end() || *r != *t) return false;
    return true;
}

void removeOldTempFiles(const std::string& folder, const std::string& within, double ageSeconds) {
    // The folder itself is checked once; each entry is then judged by its own link status.
    if (!liesWithin(folder, within)) return;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    const auto age = std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::duration<double>(ageSeconds));
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTempFileName(it->path().filename().string())) continue;
        // a link, a folder or anything else of that name is not ours
        std::error_code e;
        // symlink_status does not follow a link, so a link with a temp name is skipped rather than
        // its target removed.
        if (!fs::is_regular_file(it->symlink_status(e)) || e) continue;
        const auto written = fs::last_write_time(it->path(), e);
        // Only files older than ageSeconds are removed. A file whose time cannot be read is kept,
        // and a failed remove is ignored.
        if (e || now - written <= age) continue;
        fs::remove(it->path(), e);
    }
}

FolderLock::FolderLock(const std::string& folder) {
    // the folder's own descriptor: whatever happens to the files in it, this
    // is the folder a second program opens by its name
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        why_ = std::strerror(errno);
        return;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    const int e = errno;
    if (e == EWOULDBLOCK) {
        // InUse leaves why_ empty; only other failures are Failed and carry a reason.
        state_ = State::InUse;
    } else {
        why_ = std::strerror(e);
    }
    ::close(fd_);
    // The descriptor is kept only while the lock is held, so the destructor closes just that one.
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string FolderLock::heldPath() const {
    if (state_ != State::Held) return {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    struct stat held{}, through{};
    if (::fstat(fd_, &held) != 0 || ::stat(path.c_str(), &through) != 0) return {};
    // The path counts only when it reaches the same device and inode as the locked descriptor.
    if (held.st_dev != through.st_dev || held.st_ino != through.st_ino) return {};
    return path;
}

std::string linkOutOf(const std::string& folder, const std::string& name) {
    const fs::path path = joinPath(folder, name);
    std::error_code ec;
    // symlink_status looks at the entry itself, so a regular file or a missing name gives empty.
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return {};
    // the place the links end at, as far as it exists
    const fs::path end = fs::weakly_canonical(path, ec);
    // When the chain cannot be resolved, the link's own target text is returned, which counts as
    // leading out.
    if (ec) return fs::read_symlink(path, ec).string();
    // An end that exists inside the folder gives empty. An end that does not exist is returned
    // even when it names a place in the folder.
    if (fs::exists(end, ec) && liesWithin(end.string(), folder)) return {};
    return end.string();
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // Examples: "a" and "b" give "a/b", "a/" and "b" give "a/b", and "" and "b" give "b".
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string baseName(const std::string& path) {
    size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string dirName(const std::string& path) {
    size_t s = path.find_last_of('/');
    if (s == std::string::npos) return {};
    // Examples: "/x" gives "/", "a/b" gives "a", and "x" gives empty.
    if (s == 0) return "/";
    return path.substr(0, s);
}

std::vector<std::string> pathEntries(const std::string& folder) {
    std::vector<std::string> entries{"/"};
    for (const auto& part : fs::path(folder))
        if (!part.empty() && part != "/") entries.push_back(part.string());
    return entries;
}

std::string executableFolder() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc/self/exe the current folder is returned instead.
    if (ec) return fs::current_path().string();
    return p.parent_path().string();
}

std::string userDataFolder(const char* xdgDataHome, const char* home) {
    // a relative XDG_DATA_HOME is invalid and is ignored
    if (xdgDataHome && xdgDataHome[0] == '/') return joinPath(xdgDataHome, "cerulox");
    // A relative HOME is refused as well, and with neither usable the caller gets empty.
    if (home && home[0] == '/') return joinPath(joinPath(home, ".local/share"), "cerulox");
    return {};
}

std::string userDataFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // An empty HOME is treated as unset and replaced from the password database.
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    return userDataFolder(std::getenv("XDG_DATA_HOME"), home);
}

} // namespace cx
