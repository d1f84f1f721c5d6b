// The settings loader. It reads the whole file first, each line converted
// and checked as it will be applied, the drawing records included; only a
// file that reads to its end changes the program. A file that fails shows the
// failure's message and changes nothing.
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

#include "canvas/canvas.h"
#include "engine/engine.h"
#include "files/io.h"
#include "files/layout.h"
#include "files/settings.h"
#include "platform/arith.h"

namespace cx {

namespace {

using ilf::Line;
using ilf::LineKind;
using io::Value;

// One line, converted and checked, ready to be applied.
struct Ready {
    const Line* line = nullptr;
    int32_t number = 0;  // parameter number, colour, table value
    int16_t small = 0;   // check-box value, back style
    float size = 0;      // canvas size
    bool drop = false;   // a canvas size while "OneSize" is checked
    std::string caption; // parameter caption
};

bool fails(const ilf::Check& c, double x) {
    switch (c.kind) {
    case ilf::Check::Outside: return x < c.lo || x > c.hi;
    case ilf::Check::AbsAbove: return std::fabs(x) > c.hi;
    case ilf::Check::NotTens: return x == 0 || std::fmod(x, 10.0) != 0;
    case ilf::Check::IsZero: return x == 0;
    }
    return false;
}

// Every Start reads the captions of the weight rows, strictly (a text that
// is no number is Type mismatch) and converted to 32 bits (Overflow), and
// the neighbour offsets likewise. A line that becomes a caption must hold
// what those readings accept, or every later Start would fail on it: a
// number that converts to 32 bits. Anything else fails the load here.
void checkCaption(const std::string& caption) {
    if (!isNumeric(caption)) raise(ErrTypeMismatch);
    toInt32(readStrict(caption));
}

Value numberValue(double v) {
    Value out;
    out.kind = Value::Number;
    out.number = v;
    out.text = numText(v);
    return out;
}

float toSingle(double v) {
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) raise(ErrOverflow);
    return static_cast<float>(v);
}

// Converts a line's value as applying it would, raising the same error.
Ready prepare(Program& p, const Line& l, Value v) {
    for (const ilf::Check& c : l.checks) {
        if (c.stored) continue;
        if (v.kind == Value::Text && l.textTakesSubstitute) v = numberValue(c.substitute);
        else if (fails(c, v.asNumber())) v = numberValue(c.substitute);
    }
    Ready r;
    r.line = &l;
    switch (l.kind) {
    case LineKind::Param:
    case LineKind::BackColour:
        r.number = toInt32(v.asNumber());
        r.caption = v.printed();
        for (const ilf::Check& c : l.checks) {
            if (!c.stored || !fails(c, r.number)) continue;
            r.number = toInt32(c.substitute);
            r.caption = numText(r.number);
        }
        if (l.kind == LineKind::Param) checkCaption(r.caption);
        break;
    case LineKind::CaptionOnly:
        r.caption = v.printed();
        checkCaption(r.caption);
        break;
    case LineKind::Check:
        r.small = toInt16(v.asNumber());
        if (r.small < 0 || r.small > 2) raise(ErrInvalidCall);
        break;
    case LineKind::BackStyle:
        r.small = toInt16(v.asNumber());
        if (r.small != 0 && r.small != 1) raise(ErrInvalidCall);
        break;
    case LineKind::Var: r.number = toInt32(v.asNumber()); break;
    case LineKind::CanvasHeight:
    case LineKind::CanvasWidth:
        if (p.f1.mnuOneSize->checked()) {
            r.drop = true;
            break;
        }
        // the canvas window holds its inner size to its largest, so a
        // damaged file cannot make the canvas and its planes take all memory
        r.size = toSingle(v.asNumber());
        if (r.size < 0) raise(ErrInvalidCall);
        break;
    }
    return r;
}

void apply(Program& p, const Ready& r) {
    const Line& l = *r.line;
    switch (l.kind) {
    case LineKind::Param: {
        Label& label = p.f1.lblfine[l.index];
        if (l.captionFirst) {
            label.setCaption(r.caption);
            p.Fine[l.index] = r.number;
        } else {
            p.Fine[l.index] = r.number;
            label.setCaption(r.caption);
        }
        break;
    }
    case LineKind::CaptionOnly: p.f1.lblfine[l.index].setCaption(r.caption); break;
    // a box whose value changes runs its click rule here, in file order
    case LineKind::Check: ilf::lineCheck(p, l).setValue(r.small); break;
    case LineKind::BackColour: p.f1.lblfine[l.index].setBackColor(r.number); break;
    case LineKind::BackStyle: ilf::lineLabel(p, l).setBackStyle(r.small); break;
    case LineKind::Var: ilf::varRef(p, l.var, l.index) = r.number; break;
    // the canvas size is set before every other line (resizeCanvas)
    case LineKind::CanvasHeight:
    case LineKind::CanvasWidth: break;
    }
}

// The drawing records of a file, held compactly while the rest of the file
// is read and checked, so that a file of records takes about as much memory
// as it has bytes, never much more. A value is a tag byte followed, for a whole number, by its
// zigzag variable-length integer, and for any other value by the length and
// bytes of its text as read. A record comes back with the values the loader
// would have kept: the same text, or for a whole number a text that reads as
// the same number and prints the same.
class RecordStore {
public:
    void add(const ShapeRecord& r) {
        for (const std::string& v : r) addValue(v);
        ++count_;
    }

    // Calls f with each record in file order.
    template <class F>
    void forEach(F f) const {
        walk(f, false);
    }
    // The same with each value as the program prints it (Value::printed).
    template <class F>
    void forEachPrinted(F f) const {
        walk(f, true);
    }

private:
    enum Tag : unsigned char { Whole, Raw };

    void addValue(const std::string& v) {
        const Value read = Value::of(v);
        // whole numbers in the range numText prints in full, negative zero
        // kept as its text
        if (read.kind == Value::Number && std::fabs(read.number) < 1e15 && read.number == std::floor(read.number) &&
            !(read.number == 0 && std::signbit(read.number))) {
            bytes_.push_back(Whole);
            const auto whole = static_cast<int64_t>(read.number);
            putCount((static_cast<uint64_t>(whole) << 1) ^ static_cast<uint64_t>(whole >> 63));
            return;
        }
        bytes_.push_back(Raw);
        putCount(v.size());
        bytes_.insert(bytes_.end(), v.begin(), v.end());
    }

    void putCount(uint64_t n) {
        for (; n >= 0x80; n >>= 7) bytes_.push_back(static_cast<unsigned char>(n | 0x80));
        bytes_.push_back(static_cast<unsigned char>(n));
    }

    template <class F>
    void walk(F& f, bool printed) const {
        auto at = bytes_.begin();
        ShapeRecord r;
        for (size_t k = 0; k < count_; ++k) {
            for (std::string& v : r) v = value(at, printed);
            f(r);
        }
    }

    using At = std::deque<unsigned char>::const_iterator;
    static uint64_t count(At& at) {
        uint64_t n = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char b = *at++;
            n |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (b < 0x80) return n;
        }
    }
    // a whole number's text is its printed form already
    static std::string value(At& at, bool printed) {
        const unsigned char tag = *at++;
        const uint64_t n = count(at);
        if (tag == Whole) return numText(static_cast<double>(static_cast<int64_t>(n >> 1) ^ -static_cast<int64_t>(n & 1)));
        std::string text(at, at + static_cast<std::ptrdiff_t>(n));
        at += static_cast<std::ptrdiff_t>(n);
        return printed ? Value::of(text).printed() : text;
    }

    // a deque grows by blocks, never copying what it holds
    std::deque<unsigned char> bytes_;
    size_t count_ = 0;
};

// Everything a settings file holds, read and checked.
struct Contents {
    std::vector<Ready> lines;
    bool restoreDrawing = false;
    RecordStore shapes;
};

Contents readSettings(Program& p, const std::string& path) {
    Contents c;
    const std::vector<Line>& table = ilf::layout();
    const int n = p.files.freeFile();
    io::FileGuard guard(p.files, n);
    p.files.open(path, FileMode::Input, n);
    auto read = [&] { return p.files.readValue(n); };
    auto take = [&](int number, const std::string& raw) {
        c.lines.push_back(prepare(p, table[static_cast<size_t>(number - 1)], Value::of(raw)));
    };

    for (int l = 1; l <= ilf::FixedLines; ++l) take(l, read());

    // The optional blocks: the file may end, or carry the marker, where one
    // of them would begin; that block and every later one take their
    // absent values.
    bool ended = false, marker = false;
    for (const auto& [first, last] : ilf::OptionalBlocks) {
        if (!ended && !marker) {
            if (p.files.eof(n)) {
                ended = true;
            } else {
                std::string raw = read();
                if (raw == ilf::DrawMarker) {
                    marker = true;
                } else {
                    take(first, raw);
                    for (int l = first + 1; l <= last; ++l) take(l, read());
                    continue;
                }
            }
        }
        for (int l = first; l <= last; ++l) take(l, numText(ilf::absentValue(l)));
    }

    // After the values: the drawing follows the marker; a file that ends
    // there has an empty drawing; any other line leaves the drawing alone.
    if (ended || marker || p.files.eof(n)) c.restoreDrawing = true;
    else c.restoreDrawing = read() == ilf::DrawMarker;
    if (!c.restoreDrawing) return c;

    // Whole records only: a file that ends inside one cannot be read.
    while (!p.files.eof(n)) {
        ShapeRecord r;
        for (std::string& v : r) v = read();
        recordShape(r); // a value the replay cannot convert fails here
        c.shapes.add(r);
    }
    return c;
}

// Gives the canvas window the stored size, height and width at once; a new
// size runs the canvas window's resize handling. Its new image and DrawGrid
// are the only memory a load asks for: a size that cannot have them raises
// Out of memory and the canvas keeps its size, image and DrawGrid.
void resizeCanvas(Program& p, const Contents& c) {
    const Ready *height = nullptr, *width = nullptr;
    for (const Ready& r : c.lines) {
        if (r.drop) continue;
        if (r.line->kind == LineKind::CanvasHeight) height = &r;
        if (r.line->kind == LineKind::CanvasWidth) width = &r;
    }
    if (!height && !width) return;
    Form& f = canvasForm(p);
    f.setSize(width ? width->size : f.width(), height ? height->size : f.height());
}

} // namespace

void TryDummy(Program& p) {
    p.CurrentFile = programPath(p, p.CurrentFile);
    if (!endsWithExt(p.CurrentFile, ".ilf")) {
        p.msgBox("ONLY .ilf files", MbOkOnly, "");
        return;
    }
    try {
        p.files.closeAll();
        const Contents c = readSettings(p, p.CurrentFile);
        // The two steps that can still fail come first: the new drawing file
        // and the canvas size. The canvas takes its size once the new file is
        // written and before it replaces the old one, so that a failure of
        // either leaves both as they were.
        if (c.restoreDrawing) {
            // the drawing file holds exactly the embedded records
            io::replaceSeqFile(
                p, drawFilePath(p),
                [&](int d) {
                    c.shapes.forEachPrinted([&](const ShapeRecord& r) {
                        for (const std::string& v : r) p.files.writeLine(d, v);
                    });
                },
                [&] { resizeCanvas(p, c); });
        } else {
            resizeCanvas(p, c);
        }
        for (const Ready& r : c.lines) apply(p, r);
        if (c.restoreDrawing) {
            canvasForm(p).surface()->cls();
            c.shapes.forEach([&](const ShapeRecord& r) {
                DrawShape(p, r);
                p.f1.chkSemiLoad->setValue(1);
            });
            PictureToGrid(p);
        }
        p.files.closeAll();
    } catch (const RunError& e) {
        p.msgBox(e.what(), MbOkOnly, "");
        return;
    }
    cmdStart_Click(p);
}

} // namespace cx
