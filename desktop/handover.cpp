#include "desktop/handover.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop/front.h"
#include "files/settings.h"

namespace cx::qt {

namespace {

// Whether the process at the other end of a connected local socket is the
// user's own.
bool sameUser(qintptr fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (fd < 0 || ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

// The user's runtime folder, when it is one only the user reaches: a folder
// of the user's own, closed to the group and others. Empty otherwise.
std::string runtimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || dir[0] != '/') return {};
    struct stat st {};
    if (::lstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return {};
    return dir;
}

// The folder of the sockets, and the start of their names there.
std::string socketFolder() {
    const std::string dir = runtimeFolder();
    return dir.empty() ? QDir::tempPath().toStdString() : dir;
}
std::string socketPrefix() { return "cerulox-" + std::to_string(::geteuid()) + "-"; }
constexpr char SocketSuffix[] = ".socket";

// Removes the user's sockets of this naming that no program listens on any
// more (the program was killed and could not remove its own), so that they
// do not pile up in the runtime or temporary folder.
void removeDeadSockets() {
    const std::string dir = socketFolder(), prefix = socketPrefix(), suffix = SocketSuffix;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) continue;
        sockaddr_un addr{};
        if (path.size() >= sizeof addr.sun_path) continue;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        // refused: nobody listens; anything else (taken, busy) leaves it
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno == ECONNREFUSED)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

std::string handoverSocket(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return {};
    char id[64];
    std::snprintf(id, sizeof id, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return socketFolder() + "/" + socketPrefix() + id + SocketSuffix;
}

bool FileHandover::listen(const std::string& folder) {
    const std::string path = handoverSocket(folder);
    if (path.empty()) return false;
    removeDeadSockets();
    const QString name = QString::fromStdString(path);
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

void FileHandover::accept() {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        if (connections_ >= MaxConnections || !sameUser(s->socketDescriptor())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        ++connections_;
        // the connection ends once: answered, refused, gone or silent too long
        auto open = std::make_shared<bool>(true);
        auto end = [this, s, open] {
            if (!*open) return;
            *open = false;
            --connections_;
            s->disconnectFromServer();
            s->deleteLater();
        };
        auto message = std::make_shared<QByteArray>();
        auto take = [this, s, message, end, open] {
            if (!*open) return;
            message->append(s->read(MaxPath + 1 - message->size()));
            const qsizetype nul = message->indexOf('\0');
            if (nul < 0) {
                if (message->size() > MaxPath) end();
                return;
            }
            const std::string path(message->constData(), static_cast<size_t>(nul));
            // a path as the command line gives it, nothing else
            if (path.empty() || path[0] != '/') {
                end();
                return;
            }
            s->write("y", 1);
            s->flush();
            end();
            queue(path);
        };
        connect(s, &QLocalSocket::readyRead, this, take);
        connect(s, &QLocalSocket::disconnected, this, end);
        QTimer::singleShot(ConnectionMs, s, end);
        // what came with the connection itself
        if (s->bytesAvailable() > 0) take();
    }
}

void FileHandover::queue(const std::string& path) {
    pending_.push_back(path);
    deliverLater(0);
}

void FileHandover::setReceiver(std::function<void(const std::string&)> receiver) {
    receiver_ = std::move(receiver);
    deliverLater(0);
}

void FileHandover::deliverLater(int ms) {
    if (scheduled_ || pending_.empty() || !receiver_) return;
    scheduled_ = true;
    QTimer::singleShot(ms, this, [this] {
        scheduled_ = false;
        deliver();
    });
}

void FileHandover::deliver() {
    if (pending_.empty() || !receiver_) return;
    // a message box waits for its answer: the file opens after it
    if (QApplication::activeModalWidget()) {
        deliverLater(200);
        return;
    }
    const std::string path = pending_.front();
    pending_.pop_front();
    // the next one, if any, comes at the next turn of the event loop (inside
    // the run this one starts, as a second double click would)
    deliverLater(0);
    receiver_(path);
}

void openHandedFiles(FileHandover& files, QtFront& front, Program& p) {
    files.setReceiver([&front, &p](const std::string& path) {
        front.bringToFront();
        front.enter([&] { openFile(p, path); });
    });
}

bool handOver(const std::string& folder, const std::string& file, int waitMs) {
    const std::string path = handoverSocket(folder);
    if (path.empty() || file.empty() || file.size() > static_cast<size_t>(FileHandover::MaxPath)) return false;
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(path));
    if (!s.waitForConnected(waitMs) || !sameUser(s.socketDescriptor())) return false;
    QByteArray message(file.data(), static_cast<qsizetype>(file.size()));
    message.append('\0');
    s.write(message);
    if (!s.waitForBytesWritten(waitMs) && s.bytesToWrite() > 0) return false;
    while (s.bytesAvailable() < 1)
        if (!s.waitForReadyRead(waitMs)) return false;
    return s.read(1) == "y";
}

} // namespace cx::qt
