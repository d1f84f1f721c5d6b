/*
 * Drives an external helper, the shell script named by CERULOX_DESKTOP_TOOL: each Desktop query or
 * action runs it with a verb and reads its output. The desktop's name and screen size come from
 * environment variables. shownClientArea slides a window's grabbed picture over the window's outer
 * rectangle plus a margin to find where a screenshot matches it best. differingShare then counts
 * the mismatching pixels of one part of the picture at that place.
 */
#include "tests/gui/desktop_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace cx::guitest {

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

// The screen shows a window's pixel as it painted it: the compositors copy
// opaque windows as they are, so this allows only a rounding's difference.
bool same(QRgb a, QRgb b) {
    // Each channel may differ by up to 2: (100,50,0) and (102,49,1) match, but 103 against 100
    // does not.
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// The share of the sampled pixels of own that shot shows at origin.
double matchAt(const QImage& shot, QPoint origin, const QImage& own, int step) {
    int samples = 0, matches = 0;
    // Samples sit at the middle of each step-sized cell; with step 4 and a width of 10, x is 2 and
    // then 6.
    for (int y = step / 2; y < own.height(); y += step)
        for (int x = step / 2; x < own.width(); x += step) {
            ++samples;
            const QPoint at = origin + QPoint(x, y);
            // A sample falling off the screenshot counts as a miss, so a window partly off screen
            // scores lower.
            if (shot.rect().contains(at) && same(shot.pixel(at), own.pixel(x, y))) ++matches;
        }
    return samples ? static_cast<double>(matches) / samples : 0.0;
}

} // namespace

Desktop::Desktop() : name_(env("CERULOX_DESKTOP")) {
    const QStringList size = env("CERULOX_SCREEN").split('x');
    // CERULOX_SCREEN has the form "1280x800"; any other shape leaves screen_ an empty size.
    if (size.size() == 2) screen_ = QSize(size[0].toInt(), size[1].toInt());
}

bool Desktop::present() { return !env("CERULOX_DESKTOP").isEmpty(); }

bool Desktop::hasSeat() const { return !env("CERULOX_INPUT_DISPLAY").isEmpty(); }

bool Desktop::tool(const QStringList& args, QByteArray* out) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardOutput);
    p.start("sh", QStringList{env("CERULOX_DESKTOP_TOOL")} + args);
    // A tool still running after 30 seconds is killed, and the call counts as failed.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty()) fprintf(stderr, "%s", err.constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QImage Desktop::screenshot(const QString& name) const {
    QTemporaryDir dir;
    const QString file = dir.filePath("shot.png");
    // The file sits in a temporary folder that is removed when dir goes out of scope, after the
    // image has been loaded.
    if (!dir.isValid() || !tool({"screenshot", file})) return {};
    const QImage shot(file);
    const QString keep = env("CERULOX_SHOTS");
    if (!keep.isEmpty() && !name.isEmpty() && !shot.isNull() && QDir().mkpath(keep))
        shot.save(QDir(keep).filePath(
            QString("%1-%2-%3x%4.png").arg(name, name_).arg(screen_.width()).arg(screen_.height())));
    // RGB32 matches the format that callers convert grabbed pictures to before comparing pixels.
    return shot.convertToFormat(QImage::Format_RGB32);
}

std::vector<DesktopWindow> Desktop::windows() const {
    QByteArray out;
    std::vector<DesktopWindow> list;
    if (!tool({"windows"}, &out)) return list;
    for (const QByteArray& line : out.split('\n')) {
        // X Y WIDTH HEIGHT PID TITLE, the title to the end of the line
        const QString text = QString::fromUtf8(line);
        const QStringList words = text.split(' ');
        // Lines with fewer than six words are skipped, including the empty one after the last
        // newline.
        if (words.size() < 6) continue;
        DesktopWindow w;
        w.outer = QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt());
        w.pid = words[4].toLongLong();
        w.title = words.mid(5).join(' ');
        list.push_back(w);
    }
    return list;
}

std::optional<DesktopWindow> Desktop::windowOf(const QWidget* window) const {
    for (const DesktopWindow& w : windows())
        if (w.pid == QCoreApplication::applicationPid() && w.title == window->windowTitle()) return w;
    return std::nullopt;
}

bool Desktop::click(QPoint at) const { return tool({"click", QString::number(at.x()), QString::number(at.y())}); }

bool Desktop::key(const QStringList& keys) const { return tool(QStringList{"key"} + keys); }

bool Desktop::type(const QString& text) const { return tool({"type", text}); }

std::optional<QRect> shownClientArea(const QImage& shot, const QRect& outer, const QImage& own) {
    if (own.isNull() || shot.isNull()) return std::nullopt;
    // a sample of some fifty by fifty pixels finds the place; the frame's
    // or the decorations' sides and top are each less than this margin
    const int step = std::max(1, std::min(own.width(), own.height()) / 50);
    constexpr int Margin = 16;
    double best = 0;
    QPoint bestAt;
    for (int y = outer.top() - Margin; y <= outer.bottom() + Margin - own.height() + 1; ++y)
        for (int x = outer.left() - Margin; x <= outer.right() + Margin - own.width() + 1; ++x) {
            const double m = matchAt(shot, QPoint(x, y), own, step);
            // Strict > keeps the first best place, scanning rows top-down; if nothing matches,
            // best stays 0 and the check below rejects it.
            if (m > best) {
                best = m;
                bestAt = QPoint(x, y);
            }
        }
    if (best < 0.5) return std::nullopt;
    return QRect(bestAt, own.size());
}

double differingShare(const QImage& shot, const QRect& client, const QImage& own, const QRect& part) {
    const QRect r = part & own.rect();
    // A part lying wholly outside the picture counts as differing everywhere.
    if (r.isEmpty()) return 1.0;
    long differ = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QPoint at = client.topLeft() + QPoint(x, y);
            if (!shot.rect().contains(at) || !same(shot.pixel(at), own.pixel(x, y))) ++differ;
        }
    return static_cast<double>(differ) / (static_cast<double>(r.width()) * r.height());
}

} // namespace cx::guitest
