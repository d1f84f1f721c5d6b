// The hand-over of a settings file between desktop programs: a second
// program started with a file on a folder that a first one works in gives
// the file to the first one, which opens it, instead of being refused.
//
// The channel is a local socket that only the user reaches: it lies in the
// user's runtime folder ($XDG_RUNTIME_DIR, when that is the user's own and
// closed to others) or else in the temporary folder, the socket itself open
// to its owner alone, and each end checks that the other is a process of
// the same user (SO_PEERCRED) before it says or reads a word. The message is
// one absolute path ended by a NUL byte; the first program answers "y" once
// it has taken it and opens it as any file the user opens, through the
// loader's checks. Nothing else is read from the channel.
#pragma once
#include <QLocalServer>
#include <QObject>
#include <deque>
#include <functional>
#include <string>

namespace cx {
class Program;
}

namespace cx::qt {

class QtFront;

// The socket of a program folder: named by the user and the folder's device
// and inode, so that every name of one folder gives one socket. Empty when
// the folder cannot be read.
std::string handoverSocket(const std::string& folder);

// The first program's end: the files to open, from its own command line and
// from other programs, handed one at a time to the receiver from the event
// loop, each once no message box waits for an answer.
class FileHandover : public QObject {
public:
    FileHandover() = default;
    // Listens on the folder's socket; false when it cannot (the program then
    // goes on without: a second program is refused as before). A socket left
    // there by a program that ended is removed first: the caller holds the
    // folder's lock, so no program listens on it; so are the user's sockets
    // of other folders that no program listens on any more.
    bool listen(const std::string& folder);
    // A file to open.
    void queue(const std::string& path);
    // What opens a file; files that came before it wait for it.
    void setReceiver(std::function<void(const std::string&)> receiver);

    static constexpr int MaxPath = 4096;       // the longest path taken
    static constexpr int MaxConnections = 8;   // talking at once; more are closed
    static constexpr int ConnectionMs = 5000;  // a connection that says nothing for this long is closed

private:
    void accept();
    void deliverLater(int ms);
    void deliver();

    QLocalServer server_;
    int connections_ = 0;
    std::deque<std::string> pending_;
    std::function<void(const std::string&)> receiver_;
    bool scheduled_ = false;
};

// Opens each file that comes to the program, its own or a handed-over one:
// the program's windows come to the front and the file opens as a double
// click on it in the dialog's file list does.
void openHandedFiles(FileHandover& files, QtFront& front, Program& p);

// The second program's end: gives a file (an absolute path) to the program
// listening on the folder's socket and waits up to waitMs for its answer;
// true once that program has taken the file.
bool handOver(const std::string& folder, const std::string& file, int waitMs);

} // namespace cx::qt
