/*
 * Computes a fixed rectangle for each form control that has a widget, with controls grouped by
 * their container. The constructor builds a map from each container to its children. run stacks
 * the form's own frames in columns and flows the other top-level controls to their right.
 * measureFrame flows a frame's children and returns its outer size, and flow calls it again for
 * frames nested inside. flow packs blocks of controls into rows, and grid arranges a control
 * array's elements as cells. Every placement lands in one shared map, which run moves out at the
 * end.
 */
#include "desktop/layout.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/controls.h"

namespace cx::qt {

namespace {

// Only these kinds are collected into kids_, so no other control gets a rectangle.
bool hasWidget(const Control& c) {
    switch (c.kind()) {
    case Kind::Label: case Kind::CheckBox: case Kind::CommandButton: case Kind::Frame: case Kind::TextBox:
    case Kind::ListBox:
        return true;
    default:
        return false;
    }
}

class Layouter {
public:
    // Children keep the form's order; controls whose container is null are the form's own and are
    // read by run.
    Layouter(const Form& form, const LayoutParams& params, const SizeFn& size) : prm_(params), size_(size) {
        for (const auto& c : form.controls())
            if (hasWidget(*c)) kids_[c->container()].push_back(c.get());
    }

    std::unordered_map<const Control*, QRect> run() {
        const int m = prm_.margin;
        const int bottom = prm_.area.height() - m;
        std::vector<const Control*> loose;
        int x = m, y = m, colW = 0;
        bool anyFrame = false;
        for (const Control* c : kids_[nullptr]) {
            if (c->kind() != Kind::Frame) {
                loose.push_back(c);
                continue;
            }
            QSize s = measureFrame(static_cast<const Frame*>(c), prm_.frameWidth);
            // A frame starts a new column only when it would pass the bottom and the column
            // already holds something, so a lone tall frame stays put. Example: height 400, margin
            // 3 gives bottom 397; at y 300 a frame 120 high ends at 420, so it moves right by colW
            // plus twice the gap.
            if (y > m && y + s.height() > bottom) {
                x += colW + 2 * prm_.gap;
                y = m;
                colW = 0;
            }
            rects_[c] = QRect(QPoint(x, y), s);
            y += s.height() + prm_.gap;
            colW = std::max(colW, s.width());
            anyFrame = true;
        }
        // With no frames, loose controls start at the margin; otherwise they start past the last
        // column.
        int looseX = anyFrame ? x + colW + 2 * prm_.gap : m;
        flow(loose, std::max(1, prm_.area.width() - looseX - m), QPoint(looseX, m));
        return std::move(rects_);
    }

private:
    // Lays out a frame's controls; returns the frame's outer size.
    QSize measureFrame(const Frame* f, int innerW) {
        const int m = prm_.margin;
        // frames inside a frame go below its other controls
        std::vector<const Control*> kids = kids_[f];
        // stable_partition keeps the original order inside both groups.
        std::stable_partition(kids.begin(), kids.end(), [](const Control* c) { return c->kind() != Kind::Frame; });
        QSize content = flow(kids, innerW, QPoint(m, prm_.frameHeader));
        // The children were placed from (margin, frameHeader), so their rectangles are relative to
        // the frame.
        return {innerW + 2 * m, prm_.frameHeader + content.height() + m};
    }

    // Places controls in rows within width w from origin; returns the size used.
    QSize flow(const std::vector<const Control*>& items, int w, QPoint origin) {
        const int gap = prm_.gap;
        int x = 0, y = 0, lineH = 0, usedW = 0;
        size_t i = 0;
        while (i < items.size()) {
            // a block: a run of one control array's elements, or one control
            size_t j = i + 1;
            // Consecutive array elements (index 0 or more) of one kind whose names match
            // case-insensitively form one block; frames never group.
            if (items[i]->index() >= 0 && items[i]->kind() != Kind::Frame) {
                const std::string name = lowerCase(items[i]->name());
                while (j < items.size() && items[j]->index() >= 0 && items[j]->kind() == items[i]->kind() &&
                       lowerCase(items[j]->name()) == name)
                    ++j;
            }
            std::vector<const Control*> block(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j));
            i = j;

            QSize s, cell;
            std::vector<QPoint> at; // offsets inside the block
            if (block.size() == 1 && block[0]->kind() == Kind::Frame) {
                if (x > 0) { // a frame inside a frame takes a line of its own
                    y += lineH + gap;
                    x = 0;
                    lineH = 0;
                }
                s = measureFrame(static_cast<const Frame*>(block[0]), w - 2 * prm_.margin);
                at.push_back({0, 0});
            } else if (block.size() == 1) {
                s = cell = size_(*block[0]);
                at.push_back({0, 0});
            } else {
                s = grid(block, w, at, cell);
            }
            // A block wraps only when the line already holds something, so an oversized block sits
            // alone on its own line.
            if (x > 0 && x + s.width() > w) {
                y += lineH + gap;
                x = 0;
                lineH = 0;
            }
            for (size_t k = 0; k < block.size(); ++k) {
                QPoint p = origin + QPoint(x, y) + at[k];
                if (block[k]->kind() == Kind::Frame) {
                    // its children are already placed relative to the frame
                    rects_[block[k]] = QRect(p, s);
                } else {
                    rects_[block[k]] = QRect(p, cell);
                }
            }
            x += s.width() + gap;
            lineH = std::max(lineH, s.height());
            // usedW leaves out the gap that follows the last block.
            usedW = std::max(usedW, x - gap);
        }
        return {usedW, y + lineH};
    }

    // A control array as a grid of equal cells.
    QSize grid(const std::vector<const Control*>& block, int w, std::vector<QPoint>& at, QSize& cell) {
        const int gap = prm_.gap;
        cell = QSize(1, 1);
        int lo = block[0]->index(), hi = lo;
        for (const Control* c : block) {
            cell = cell.expandedTo(size_(*c));
            lo = std::min(lo, c->index());
            hi = std::max(hi, c->index());
        }
        const int n = static_cast<int>(block.size());
        const int span = hi - lo + 1;
        // Example: w 100, gap 2, cell 30 gives (100+2)/(30+2) = 3 columns.
        const int fit = std::max(1, (w + gap) / (cell.width() + gap));
        int cols, base = lo;
        bool byIndex = true;
        // Index span fits in one row: one column per index. Span up to 36: nine a row. More than
        // 40 elements: a multiple of ten. Otherwise elements are packed in order, ignoring their
        // indices.
        if (span <= fit) {
            cols = span;
        } else if (span <= 36 && fit >= 9) {
            cols = 9; // rule families: nine boxes a row
        } else if (n > 40 && fit >= 10) {
            cols = fit / 10 * 10; // long arrays: a row holds ten or twenty indices
            // Example: fit 25 gives 20 columns; lo 5 gives base 0, so index 5 sits in column 5.
            base = lo / cols * cols;
        } else {
            cols = std::min(fit, n);
            byIndex = false;
        }
        // rows that hold no element are left out
        std::map<int, int> rowOf;
        std::vector<int> slot(block.size());
        for (size_t k = 0; k < block.size(); ++k) {
            slot[k] = byIndex ? block[k]->index() - base : static_cast<int>(k);
            rowOf[slot[k] / cols] = 0;
        }
        int r = 0;
        for (auto& e : rowOf) e.second = r++;
        int usedCols = 0;
        at.clear();
        for (size_t k = 0; k < block.size(); ++k) {
            int col = slot[k] % cols;
            usedCols = std::max(usedCols, col + 1);
            at.push_back({col * (cell.width() + gap), rowOf[slot[k] / cols] * (cell.height() + gap)});
        }
        // Width comes from the rightmost column in use, height from the number of kept rows.
        return {usedCols * (cell.width() + gap) - gap, r * (cell.height() + gap) - gap};
    }

    // Held by reference, so params and size must outlive the Layouter; layoutForm uses it within a
    // single expression.
    const LayoutParams& prm_;
    const SizeFn& size_;
    std::map<const Control*, std::vector<const Control*>> kids_;
    std::unordered_map<const Control*, QRect> rects_;
};

} // namespace

std::unordered_map<const Control*, QRect> layoutForm(const Form& form, const LayoutParams& params, const SizeFn& size) {
    return Layouter(form, params, size).run();
}

} // namespace cx::qt
