// Sequential text files with one value per line (CR LF), as the program's
// settings and drawing files use them, plus deletion and folder listing.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cx {

enum class FileMode { Input, Output, Append };

class SeqFiles {
public:
    SeqFiles() = default;
    ~SeqFiles();
    SeqFiles(const SeqFiles&) = delete;
    SeqFiles& operator=(const SeqFiles&) = delete;

    // The next free file number.
    int freeFile() const;
    // Open a file under a number; raises File not found (53), Path not found
    // (76), Permission denied (70), Path/File access error (75) or File
    // already open (55).
    void open(const std::string& path, FileMode mode, int number);
    void close(int number);
    void closeAll();
    bool isOpen(int number) const;

    // Write one value as a line ended by CR LF.
    void writeLine(int number, const std::string& value);
    // Write a text value in double quotes as a line.
    void writeQuoted(int number, const std::string& value);
    // Read the next value: one whole line (a comma does not end it), without
    // its line end (CR LF or LF) and the blanks around it, and without the
    // double quotes around a quoted value. Input past end of file (62). A
    // line longer than MaxValueLine is no value: Type mismatch (13), raised
    // once that many bytes are read, so a damaged file of one endless line
    // costs neither memory nor time.
    std::string readValue(int number);
    static constexpr size_t MaxValueLine = 4096;
    bool eof(int number) const;
    // Flush an output file to disk and report a failed write as an error
    // (Disk full, 61).
    void flush(int number);

private:
    struct Open {
        std::FILE* fp = nullptr;
        FileMode mode;
        std::string path;
    };
    Open& get(int number);
    const Open* find(int number) const;
    std::map<int, Open> files_;
};

// Lets sequential writes put only `bytes` more bytes on disk, as a disk that
// fills up would: the write that goes beyond it writes what still fits and
// fails with Disk full (61). A negative value (the default) sets no limit.
// For tests.
void setWriteLimit(long long bytes);

// The run error for a failed file operation's errno.
int fileErrorFor(int err);

// Delete a file; File not found (53) when there is none.
void deleteFile(const std::string& path);
bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// The length of a file in bytes; -1 when there is no such file.
long long fileLength(const std::string& path);
// Creates an empty file when nothing of that name exists (a file, a folder,
// a link); false when there is none afterwards.
bool makeEmptyFile(const std::string& path);
// Cuts a file back to its first `length` bytes; false when it cannot.
bool cutFile(const std::string& path, long long length);
// Create a folder (and its parents); false when it cannot be made.
bool makeFolder(const std::string& path);
// The names (not paths) of the files in a folder whose name matches a
// pattern such as "*.ilf" (case-insensitive), sorted.
std::vector<std::string> listFolder(const std::string& folder, const std::string& pattern);
// The sub-folder names of a folder, sorted.
std::vector<std::string> listSubfolders(const std::string& folder);
// Creates an empty file with a hidden name of its own that says whose it
// is, ".cerulox-save-" and eight lower-case letters or digits and ".tmp"
// (unique, and short enough for any folder entry), in `folder`, the current
// folder when empty, and returns its path. A folder that cannot take it
// raises the file error.
std::string makeTempFile(const std::string& folder);
// True for a name of the shape makeTempFile gives.
bool isTempFileName(const std::string& name);
// Removes from `folder` the temporary files that makeTempFile made and that
// were never renamed (a save killed half way, a crash): regular files with
// such a name, last written more than `ageSeconds` ago. Anything else, and
// a file that cannot be removed, is left alone. A `folder` that is, or
// passes through, a link to a place outside `within` is not swept at all,
// so that a link never leads the sweep out of the program folder.
void removeOldTempFiles(const std::string& folder, const std::string& within, double ageSeconds);
// Whether a path, its links followed, lies in the folder `root` (or is it).
bool liesWithin(const std::string& path, const std::string& root);
// A lock on a program folder, held while the object lives, so that one
// program at a time works in a folder. It is an advisory lock (flock) on an
// open descriptor of the folder itself, so that nothing in the folder can be
// deleted, replaced or renamed to set it aside: no lock file is made (the
// folder itself renamed away and another made in its place is a new folder;
// heldPath reaches the one locked). The
// system releases the lock when the process ends, however it ends, so a
// crash leaves nothing to clean up. A second lock on the same folder, by
// any of its names, from this process or another, finds it in use.
class FolderLock {
public:
    enum class State { Held, InUse, Failed };
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    State state() const { return state_; }
    // Why the lock could not be taken, when it Failed.
    const std::string& why() const { return why_; }
    // A path that reaches the locked folder through the lock's descriptor
    // (the system's /proc/self/fd), whatever name the folder has now; empty
    // where the lock is not held or the system gives no such path.
    std::string heldPath() const;

private:
    int fd_ = -1;
    State state_ = State::Failed;
    std::string why_;
};
// Where a file of a folder leads out of it: the place a symbolic link of
// that name (or the links of the place it names, in turn) ends at, when
// that lies outside the folder; empty for a file that is no link, a link
// that stays inside, and no file at all. A link that leads nowhere counts as
// leading out, with the place it names.
std::string linkOutOf(const std::string& folder, const std::string& name);
// Join a folder and a bare name.
std::string joinPath(const std::string& folder, const std::string& name);
// The last component of a path.
std::string baseName(const std::string& path);
// The folder of a path, without a trailing separator.
std::string dirName(const std::string& path);
// The folders from the root down to a folder, as a folder list shows them:
// "/" and then one name for each folder on the way ("/a/b": "/", "a", "b").
std::vector<std::string> pathEntries(const std::string& folder);
// The folder of the running executable, without a trailing separator.
std::string executableFolder();
// The program's folder among the user's data: "$XDG_DATA_HOME/cerulox" when
// XDG_DATA_HOME names an absolute folder, else "$HOME/.local/share/cerulox";
// empty when neither is usable. The two values are passed in (nullptr: not
// set), so that a caller decides where they come from.
std::string userDataFolder(const char* xdgDataHome, const char* home);
// The same from the environment; HOME, when it is not set, from the user's
// entry in the password database.
std::string userDataFolder();

} // namespace cx
