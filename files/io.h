// What the settings writer, the loader and the picture export share: values
// as the text files hold them, and writing a file so that a failure never
// destroys the file that was there.
#pragma once
#include <functional>
#include <string>

#include "program/program.h"

namespace cx::io {

// One value as read from a text file: nothing, a number, or a text that is
// no number.
struct Value {
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    std::string text; // as read

    static Value of(const std::string& raw);
    // The value compared or converted as a number: an empty value is 0, a
    // text raises Type mismatch.
    double asNumber() const;
    // The value as the program prints it: "7" for 007, "2.5" for 2.50, the
    // text itself for a text, nothing for an empty value.
    std::string printed() const;
};

// Closes a file number of the program on every way out of a block.
class FileGuard {
public:
    FileGuard(SeqFiles& files, int number) : files_(files), number_(number) {}
    ~FileGuard();
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

private:
    SeqFiles& files_;
    int number_;
};

// Writes `path` through a temporary file of its own, hidden and short-named,
// in the same folder, which is renamed over it once everything is written
// and closed. A path that is not absolute is a bad file name (52), and
// nothing is written. When anything fails the temporary file is removed, the old
// file stays as it was and the error is raised again. `write` gets the path
// to write to; `beforeRename`, when given, runs once the temporary file is
// complete, and its failure too leaves the old file.
void replaceFile(const std::string& path, const std::function<void(const std::string& temp)>& write,
                 const std::function<void()>& beforeRename = {});
// The same for a sequential file of the program: `write` gets its number.
void replaceSeqFile(Program& p, const std::string& path, const std::function<void(int number)>& write,
                    const std::function<void()>& beforeRename = {});

} // namespace cx::io
