// The desktop program on a screen that Qt scales (QT_SCALE_FACTOR, or the
// screen's own scale), as the process was started: the canvas keeps the
// size the program or the user gave it in the program's pixels, every pixel
// of its image is on the screen, and the picture and the settings the
// program saves are those of an unscaled screen, which the headless driver
// gives. ctest runs these at the scales 1, 1.25, 1.5 and 2 under a window
// manager, which holds windows to the size steps Qt asks of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/front.h"
#include "desktop/widgets.h"
#include "platform/files.h"
#include "platform/surface.h"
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

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two files' bytes part: empty when they are the same, else the
// first differing byte, its line and both lines.
std::string difference(const std::string& a, const std::string& b) {
    if (a == b) return {};
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t from = a.rfind('\n', i == 0 ? 0 : i - 1) == std::string::npos ? 0 : a.rfind('\n', i == 0 ? 0 : i - 1) + 1;
    auto line = [from](const std::string& s) { return s.substr(from, std::min<size_t>(s.find('\n', from) - from, 40)); };
    std::ostringstream out;
    out << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << i << " (line "
        << std::count(a.begin(), a.begin() + static_cast<long>(from), '\n') + 1 << ": \"" << line(a) << "\" and \"" << line(b)
        << "\")";
    return out.str();
}

// A colour that tells the pixel's column and row (up to 4095 each).
Colour tellingColour(int x, int y) {
    return (x & 0xFF) | ((y & 0xFF) << 8) | (((x >> 8) & 0xF) << 16) | (((y >> 8) & 0xF) << 20);
}

// The column and row a pixel of the screen tells (0xRRGGBB of a telling colour).
QPoint toldPixel(QRgb rgb) {
    const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
    return QPoint(r | ((b & 0xF) << 8), g | ((b >> 4) << 8));
}

// What a line of screen pixels shows of the image's pixels: which pixel
// each screen pixel shows, in order.
struct Runs {
    std::vector<int> shown; // the image pixel of each screen pixel
    // Where pixel i is shown first and last.
    int first(int i) const { return static_cast<int>(std::find(shown.begin(), shown.end(), i) - shown.begin()); }
    int last(int i) const {
        return static_cast<int>(shown.rend() - std::find(shown.rbegin(), shown.rend(), i)) - 1;
    }
};

// Every pixel 0..n-1 shown in order, each as one run of screen pixels,
// none left out and none shown twice; each run as long as the scale makes a
// pixel, rounded down or up: N at a scale of N, 1 or 2 at 1.25 and 1.5.
// Empty when that holds, else what is wrong.
std::string checkRuns(const Runs& r, int n, qreal dpr, const char* what) {
    std::ostringstream out;
    if (r.shown.empty() || r.shown.front() != 0) return std::string(what) + ": the first pixel is not shown first";
    int length = 0;
    std::vector<int> lengths;
    for (size_t i = 0; i < r.shown.size(); ++i) {
        const int v = r.shown[i];
        if (i > 0 && v != r.shown[i - 1]) {
            if (v != r.shown[i - 1] + 1) {
                out << what << " " << r.shown[i - 1] + 1 << " to " << v - 1 << " are not shown (screen pixel " << i << ")";
                return out.str();
            }
            lengths.push_back(length);
            length = 0;
        }
        ++length;
    }
    lengths.push_back(length);
    if (r.shown.back() != n - 1) {
        out << what << " " << r.shown.back() + 1 << " to " << n - 1 << " are not shown";
        return out.str();
    }
    const int shortest = std::max(1, static_cast<int>(std::floor(dpr))), longest = static_cast<int>(std::ceil(dpr));
    for (size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i] < shortest || lengths[i] > longest) {
            out << what << " " << i << " is " << lengths[i] << " screen pixels at a scale of " << dpr;
            return out.str();
        }
    return {};
}

class Scaled : public ::testing::Test {
protected:
    void SetUp() override {
        folder = tempFolder("scale");
        p = makeProgram(folder, std::make_unique<RecordingMidi>());
        front = std::make_unique<qt::QtFront>(*p);
        p->host.msgBox = [this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            return AnsOk;
        };
        front->load();
        settle();
    }
    void TearDown() override {
        front.reset();
        p.reset();
        fs::remove_all(folder);
    }

    qt::CanvasWindow* canvas() { return static_cast<qt::CanvasWindow*>(front->window(p->f2.form)); }
    qreal scale() { return canvas()->devicePixelRatioF(); }

    // Until the window manager has shown and sized the canvas, and longer
    // than the front takes its reports for the answers to its own sizes:
    // a report after this is taken as the user's.
    void settle() {
        (void)QTest::qWaitFor([&] { return canvas()->windowHandle()->isExposed(); }, 3000);
        QTest::qWait(1500);
    }

    // Whether the screen can be read back: X11's can (on other platforms
    // the canvas's own painting into an image stands for it).
    static bool screenReadable() { return QGuiApplication::platformName() == "xcb"; }

    // The canvas as the screen shows it, in the screen's pixels: the image
    // painted with its pixels' places, the window grabbed from the screen.
    QImage onScreen() {
        Surface& s = p->canvas();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, tellingColour(x, y));
        s.touch();
        canvas()->repaint();
        QTest::qWait(150);
        const QPixmap shot = screenReadable() ? canvas()->screen()->grabWindow(canvas()->winId()) : canvas()->grab();
        return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A mouse event on the canvas at a screen pixel, where the window system
    // puts it and Qt scales it.
    void mouse(QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m, QPoint device) {
        const QPointF at(device.x() / scale(), device.y() / scale());
        QMouseEvent e(type, at, canvas()->mapToGlobal(at), b, held, m);
        QApplication::sendEvent(canvas(), &e);
    }

    std::string folder;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    std::vector<std::string> messages;
};

// Columns and rows as the grabbed screen shows them; the rows along the
// picture's first column, the columns along its first row, and every
// screen pixel the pixel its column and row show.
struct ScreenMap {
    Runs columns, rows;
    int wrong = 0; // screen pixels that show another pixel than their column's and row's
};

ScreenMap mapOf(const QImage& shot) {
    ScreenMap m;
    for (int x = 0; x < shot.width(); ++x) m.columns.shown.push_back(toldPixel(shot.pixel(x, 0)).x());
    for (int y = 0; y < shot.height(); ++y) m.rows.shown.push_back(toldPixel(shot.pixel(0, y)).y());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (toldPixel(shot.pixel(x, y)) != QPoint(m.columns.shown[x], m.rows.shown[y])) ++m.wrong;
    return m;
}

// The canvas at the size the program gives it, at start-up and after the
// program's resizes to sizes that are no whole number of screen pixels at
// a fractional scale: the form keeps that size after the window manager
// has sized the window in its steps, the window shows every pixel of the
// image, in order, once, and a press lands on the pixel shown under it.
TEST_F(Scaled, TheProgramsCanvasSizeStaysAndEveryPixelIsOnTheScreen) {
    const QSize sizes[] = {{318, 192}, {317, 191}, {405, 263}, {641, 481}};
    Form& f = p->f2.form;
    for (const QSize& size : sizes) {
        // (wholly on the screen, where a grab shows it)
        if (size == sizes[1]) p->guard([&] { f.move(300, 300); });
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " at a scale of " +
                               std::to_string(scale());
        if (size != sizes[0]) {
            p->guard([&] { f.setInnerSize(size.width(), size.height()); });
            settle();
        }
        EXPECT_EQ(f.scaleWidth(), size.width()) << at;
        EXPECT_EQ(f.scaleHeight(), size.height()) << at;
        EXPECT_EQ(f.width(), (size.width() + f.chromeWidth()) * TwipsPerPixel) << at;
        EXPECT_EQ(QSize(p->canvas().width(), p->canvas().height()), size) << at;

        const QImage shot = onScreen();
        ASSERT_FALSE(shot.isNull()) << at;
        // the grab is the window's inner area in the screen's pixels
        EXPECT_EQ(shot.size(), canvas()->deviceSize()) << at;
        const ScreenMap m = mapOf(shot);
        EXPECT_EQ(checkRuns(m.columns, size.width(), scale(), "columns"), "") << at;
        EXPECT_EQ(checkRuns(m.rows, size.height(), scale(), "rows"), "") << at;
        EXPECT_EQ(m.wrong, 0) << at;
        // the same as the widget paints itself into an image (a grab)
        if (screenReadable()) {
            QImage own = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QSize common = own.size().boundedTo(shot.size());
            int differ = 0;
            for (int y = 0; y < common.height(); ++y)
                for (int x = 0; x < common.width(); ++x)
                    if (own.pixel(x, y) != shot.pixel(x, y)) ++differ;
            EXPECT_EQ(differ, 0) << at << ": the canvas's own grab differs from the screen";
        }

        // presses at the first and the last screen pixel of a few pixels
        std::vector<QPoint> got;
        f.onMouseDown = [&](int, int, double x, double y) { got.push_back(QPoint(static_cast<int>(x), static_cast<int>(y))); };
        f.onMouseUp = nullptr;
        f.onMouseMove = nullptr;
        const QPoint targets[] = {{0, 0}, {size.width() - 1, size.height() - 1}, {size.width() / 2, size.height() / 3}};
        std::vector<QPoint> want;
        for (QPoint t : targets)
            for (bool last : {false, true}) {
                const QPoint device(last ? m.columns.last(t.x()) : m.columns.first(t.x()), last ? m.rows.last(t.y()) : m.rows.first(t.y()));
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, device);
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {}, {}, device);
                want.push_back(t);
            }
        EXPECT_EQ(got, want) << at;
        f.onMouseDown = nullptr;
    }
}

// A user's resize through the window manager (another client's resize of
// the window, which the window manager holds to its size steps as it holds
// a drag of the border): the canvas takes Qt's size of the window, a whole
// number of pixels, the same whenever the window has the same size on the
// screen; the front leaves the window at that size, and the picture fills
// it with every pixel of the image.
TEST_F(Scaled, AUsersResizeGivesWholePixelsTheSameForTheSameWindow) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "a resize by another client is X11's";
    qt::CanvasWindow* cw = canvas();
    Form& f = p->f2.form;
    const QString id = QString::number(cw->winId());
    const qreal s = scale();
    // sizes on the screen 3 pixels apart, more than a size step
    std::vector<QSize> asks;
    for (int i = 0; i < 5; ++i)
        asks.push_back(QSize(static_cast<int>(std::lround(333 * s)) + 3 * i, static_cast<int>(std::lround(211 * s)) + 3 * i));
    std::vector<std::pair<QSize, QSize>> seen; // the window's size on the screen, the canvas's size
    for (int i : {0, 1, 2, 3, 4, 1, 3, 0, 2, 4}) {
        const QSize before = cw->deviceSize();
        QProcess::execute("xdotool", {"windowsize", id, QString::number(asks[i].width()), QString::number(asks[i].height())});
        (void)QTest::qWaitFor([&] { return cw->deviceSize() != before && cw->size() == QSize(p->canvas().width(), p->canvas().height()); }, 3000);
        // and the window at rest (the front may hold it to whole pixels of the scale)
        for (QSize last; last != cw->deviceSize();) {
            last = cw->deviceSize();
            QTest::qWait(200);
        }
        const QSize device = cw->deviceSize();
        const QSize size(p->canvas().width(), p->canvas().height());
        std::ostringstream at;
        at << "the window " << device.width() << "x" << device.height() << " on the screen at a scale of " << s;
        EXPECT_EQ(size, cw->size()) << at.str();
        EXPECT_EQ(f.scaleWidth(), size.width()) << at.str();
        EXPECT_EQ(f.width(), (size.width() + f.chromeWidth()) * TwipsPerPixel) << at.str();
        EXPECT_EQ(f.height(), (size.height() + f.chromeHeight()) * TwipsPerPixel) << at.str();
        EXPECT_LE(std::abs(size.width() * s - device.width()), s / 2 + 1e-9) << at.str();
        EXPECT_LE(std::abs(size.height() * s - device.height()), s / 2 + 1e-9) << at.str();
        for (const auto& [d, c] : seen)
            if (d == device) EXPECT_EQ(size, c) << at.str() << ": the same window gave another canvas size before";
        seen.push_back({device, size});
        const ScreenMap m = mapOf(onScreen());
        EXPECT_EQ(static_cast<int>(m.columns.shown.size()), device.width()) << at.str();
        EXPECT_EQ(checkRuns(m.columns, size.width(), s, "columns"), "") << at.str();
        EXPECT_EQ(checkRuns(m.rows, size.height(), s, "rows"), "") << at.str();
        EXPECT_EQ(m.wrong, 0) << at.str();
    }
    // the window stays at the user's size, the canvas at its own
    const QSize device = cw->deviceSize(), size(p->canvas().width(), p->canvas().height());
    QTest::qWait(1200);
    EXPECT_EQ(cw->deviceSize(), device);
    EXPECT_EQ(QSize(p->canvas().width(), p->canvas().height()), size);
}

// The same files as an unscaled screen gives, which the headless driver's
// program gives: settings saved after start-up, then a drawing made with
// the mouse at the screen pixels that show its points, its picture saved
// and the settings with the drawing saved under another name.
TEST_F(Scaled, TheSavedPictureAndSettingsAreThoseOfAnUnscaledScreen) {
    const std::string refFolder = tempFolder("scale-ref");
    Driver ref(DriverOptions{refFolder});
    ref.run("load\n");
    Program& r = ref.program();
    auto save = [](Program& q, const char* procedure, const std::string& name) {
        if (!name.empty()) q.CurrentFile = q.programFolder + "/MyFiles/" + name;
        q.guard([&] { q.procedures.at(procedure)(q, {}); });
        return bytesOf(q.CurrentFile);
    };
    EXPECT_EQ(p->f2.form.width(), r.f2.form.width());
    EXPECT_EQ(p->f2.form.height(), r.f2.form.height());
    EXPECT_EQ(p->f2.form.width(), 4890);
    const std::string startUp = save(*p, "SaveDummy", "");
    EXPECT_FALSE(startUp.empty());
    EXPECT_EQ(difference(startUp, save(r, "SaveDummy", "")), "") << "StartUp.ilf";

    // where the screen shows each column and row of the canvas
    const ScreenMap m = mapOf(onScreen());
    ASSERT_EQ(m.wrong, 0);
    struct Shape {
        Qt::MouseButton button;
        int shift;
        QPoint from, to;
    };
    const Shape shapes[] = {{Qt::LeftButton, 0, {11, 21}, {113, 71}},   {Qt::LeftButton, 1, {31, 41}, {201, 151}},
                            {Qt::LeftButton, 2, {251, 9}, {301, 63}},   {Qt::RightButton, 1, {161, 97}, {189, 121}},
                            {Qt::RightButton, 2, {61, 149}, {79, 173}}, {Qt::LeftButton, 0, {317, 191}, {0, 0}}};
    for (const Shape& sh : shapes) {
        const Qt::KeyboardModifiers mods = sh.shift == 1 ? Qt::ShiftModifier : sh.shift == 2 ? Qt::ControlModifier : Qt::NoModifier;
        const int b = sh.button == Qt::LeftButton ? 1 : 2;
        auto device = [&](QPoint c) { return QPoint(m.columns.first(c.x()), m.rows.first(c.y())); };
        mouse(QEvent::MouseButtonPress, sh.button, sh.button, mods, device(sh.from));
        mouse(QEvent::MouseMove, Qt::NoButton, sh.button, mods, device(sh.to));
        mouse(QEvent::MouseButtonRelease, sh.button, {}, mods, device(sh.to));
        std::ostringstream script;
        for (const char* what : {"down", "move", "up"}) {
            const QPoint at = std::string(what) == "down" ? sh.from : sh.to;
            script << what << " Form2 " << b << " " << sh.shift << " " << at.x() << " " << at.y() << "\n";
        }
        ref.run(script.str());
    }
    EXPECT_TRUE(p->canvas().pixels() == r.canvas().pixels()) << "the drawing differs";
    EXPECT_EQ(difference(bytesOf(p->programFolder + "/draw.dat"), bytesOf(r.programFolder + "/draw.dat")), "") << "draw.dat";
    const std::string picture = save(*p, "SavePictDummy", "drawn.bmp");
    ASSERT_GT(picture.size(), 54u);
    // a Windows bitmap 318 x 192 pixels
    int32_t w = 0, h = 0;
    std::memcpy(&w, picture.data() + 18, 4);
    std::memcpy(&h, picture.data() + 22, 4);
    EXPECT_EQ(QSize(w, std::abs(h)), QSize(318, 192));
    EXPECT_EQ(difference(picture, save(r, "SavePictDummy", "drawn.bmp")), "") << "Save Pict";
    const std::string drawn = save(*p, "SaveDummy", "drawn.ilf");
    EXPECT_EQ(difference(drawn, save(r, "SaveDummy", "drawn.ilf")), "") << "the settings with the drawing";
    EXPECT_TRUE(messages.empty());
    fs::remove_all(refFolder);
}

} // namespace
