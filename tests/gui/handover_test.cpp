// The hand-over of a settings file to the program that works in a folder:
// a started program (its front on the offscreen platform) holds the folder
// and listens as the desktop program does, and the real desktop program,
// started a second time with a file, gives it the file and exits 0; the
// file opens as the dialog's double click opens it, and a run starts. The
// channel takes nothing but a path, and nobody but the user reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "compose/compose.h"
#include "desktop/front.h"
#include "desktop/handover.h"
#include "platform/files.h"
#include "program/program.h"
#include "tests/driver/driver.h"

using namespace cx;
namespace fs = std::filesystem;

namespace {

std::string tempFolder(const char* what) {
    std::string tmpl = std::string("/tmp/cerulox-") + what + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    return tmpl;
}

class Handover : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = tempFolder("runtime"); // mkdtemp makes it 0700, as a user's runtime folder is
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        folder = tempFolder("handover");
        shelf = tempFolder("shelf");
        // settings files whose Zoom tells them apart
        for (int zoom : {3, 4}) {
            Driver maker;
            maker.run("load\n");
            maker.program().setFine(295, zoom);
            maker.program().CurrentFile = shelf + "/zoom" + std::to_string(zoom) + ".ilf";
            maker.run("call SaveDummy\n");
        }
        lock = std::make_unique<FolderLock>(folder);
        ASSERT_EQ(lock->state(), FolderLock::State::Held);
        p = makeProgram(folder, std::make_unique<RecordingMidi>());
        front = std::make_unique<qt::QtFront>(*p);
        p->host.msgBox = [this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            return AnsOk;
        };
        front->load();
        files = std::make_unique<qt::FileHandover>();
        ASSERT_TRUE(files->listen(folder));
        qt::openHandedFiles(*files, *front, *p);
    }
    void TearDown() override {
        files.reset();
        front.reset();
        p.reset();
        lock.reset();
        for (const std::string& f : {folder, shelf, runtime}) fs::remove_all(f);
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Waits until `ready` holds while a run is going, from inside that run's
    // yields, where an opened file's run keeps the program; then stops the
    // run. False when that does not happen within the time.
    bool inARun(const std::function<bool()>& ready, int ms = 20000) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (seen || p->Idle || !ready()) return;
            seen = true;
            p->Idle = true; // the run stops at its next yield
        });
        poll.start(10);
        QTest::qWaitFor([&] { return seen && p->Idle; }, ms);
        // the stopped run returns to this loop
        QTest::qWait(50);
        return seen;
    }

    // The real desktop program started on the folder with these arguments.
    QProcess* second(const QStringList& args) {
        auto* proc = new QProcess(qApp);
        proc->setProcessChannelMode(QProcess::MergedChannels);
        proc->start(CERULOX_PROGRAM, QStringList{"--folder", QString::fromStdString(folder)} + args);
        return proc;
    }

    std::string runtime, folder, shelf;
    std::unique_ptr<FolderLock> lock;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    std::unique_ptr<qt::FileHandover> files;
    std::vector<std::string> messages;
};

// The program's own file (its command line) and then one a second program
// brings: each opens and starts a run; the second program exits 0 once the
// first has taken its file, and makes nothing in the folder.
TEST_F(Handover, AFileOpensAndASecondProgramHandsItsFileOver) {
    const std::string own = shelf + "/zoom3.ilf", handed = shelf + "/zoom4.ilf";
    files->queue(own);
    ASSERT_TRUE(inARun([&] { return p->CurrentFile == own; })) << "the program's own file opened no run";
    EXPECT_EQ(p->Fine[295], 3);
    EXPECT_EQ(p->f2.form.caption(), "zoom3.ilf");
    EXPECT_EQ(p->f3.File1->path(), shelf);

    std::vector<std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(folder)) before.push_back(e.path().string());
    QProcess* proc = second({QString::fromStdString(handed)});
    ASSERT_TRUE(inARun([&] { return p->CurrentFile == handed && proc->state() == QProcess::NotRunning; }))
        << "the handed file opened no run: " << proc->readAll().toStdString();
    EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc->exitCode(), 0) << proc->readAll().toStdString();
    EXPECT_EQ(p->Fine[295], 4);
    EXPECT_EQ(p->f2.form.caption(), "zoom4.ilf");
    EXPECT_TRUE(messages.empty()) << messages.front();
    std::vector<std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(folder)) after.push_back(e.path().string());
    EXPECT_EQ(after, before);
}

// A handed-over file that the loader refuses: its message, and the program
// goes on; the second program still exits 0, its file taken.
TEST_F(Handover, AHandedFileTheLoaderRefusesGetsItsMessage) {
    const std::string damaged = shelf + "/damaged.ilf";
    { std::ofstream(damaged) << "x\r\n"; }
    const int zoom = p->Fine[295];
    QProcess* proc = second({QString::fromStdString(damaged)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty() && proc->state() == QProcess::NotRunning; }, 20000))
        << proc->readAll().toStdString();
    EXPECT_EQ(proc->exitCode(), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Type mismatch"});
    EXPECT_EQ(p->CurrentFile, damaged);
    EXPECT_TRUE(p->Idle);
    EXPECT_EQ(p->Fine[295], zoom);
}

// What the channel does not take: a path that is not absolute, a message
// longer than any path, a message without its end. The connection is closed
// without an answer and nothing opens.
TEST_F(Handover, TheChannelTakesOnlyAPath) {
    const std::string path = qt::handoverSocket(folder);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is open to others";
    const QByteArray refused[] = {
        QByteArray("zoom3.ilf", 9) + '\0',
        QByteArray(qt::FileHandover::MaxPath + 10, '/'),
        QByteArray::fromStdString(shelf + "/zoom3.ilf"), // never ended
    };
    const std::string current = p->CurrentFile;
    for (const QByteArray& message : refused) {
        QLocalSocket s;
        s.connectToServer(QString::fromStdString(path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == QLocalSocket::ConnectedState; }, 5000));
        s.write(message);
        const bool closed = QTest::qWaitFor([&] { return s.state() == QLocalSocket::UnconnectedState; },
                                            qt::FileHandover::ConnectionMs + 2000);
        EXPECT_TRUE(closed) << message.left(40).toStdString();
        EXPECT_EQ(s.readAll(), QByteArray()) << "an answer to " << message.left(40).toStdString();
        QTest::qWait(50);
        EXPECT_EQ(p->CurrentFile, current);
    }
}

// A program that was killed could not remove its socket: the next program
// that listens removes the user's sockets that nobody listens on, and only
// those.
TEST_F(Handover, TheSocketsOfKilledProgramsAreRemoved) {
    const std::string prefix = runtime + "/cerulox-" + std::to_string(::geteuid()) + "-";
    auto bound = [](const std::string& path, bool listening) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
        if (listening) ::listen(fd, 1);
        return fd;
    };
    ::close(bound(prefix + "1-2.socket", false)); // a killed program's
    const int live = bound(prefix + "3-4.socket", true);
    ::close(bound(runtime + "/other.socket", false)); // not ours
    { std::ofstream(prefix + "5-6.socket") << "a file"; }
    const std::string other = tempFolder("other");
    FolderLock otherLock(other);
    qt::FileHandover next;
    EXPECT_TRUE(next.listen(other));
    EXPECT_FALSE(fs::exists(prefix + "1-2.socket"));
    for (const std::string& kept : {prefix + "3-4.socket", runtime + "/other.socket", prefix + "5-6.socket",
                                    qt::handoverSocket(folder), qt::handoverSocket(other)})
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
    ::close(live);
    fs::remove_all(other);
}

// Another user cannot reach the channel at all (as root the test becomes
// another user in a child process to try).
TEST_F(Handover, AnotherUserCannotReachTheChannel) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string path = qt::handoverSocket(folder);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // the child only calls the system, as a child of a process with threads may
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::_exit(reached ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user reached the channel";
}

} // namespace
