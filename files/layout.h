// The ".ilf" settings file: one table of its value lines in file order, which
// both the writer and the loader walk. A line's kind says where its value
// lives; its checks say which values the loader replaces by a substitute.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program/program.h"

namespace cx::ilf {

enum class LineKind {
    Param,       // fine parameter: number and caption
    CaptionOnly, // fine parameter whose caption alone is loaded
    Check,       // check-box value
    BackColour,  // back colour of a fine label
    BackStyle,   // back style of a label
    Var,         // a table element or program-wide integer
    CanvasHeight, // outer size of the canvas window in twips
    CanvasWidth,
};

// The integers of the program that the file carries.
enum class Var {
    ArrayColour, SemiStep1, SemiStep2, SemiStep3, SemiShift1, SemiShift2, SemiShift3, SettingsFlag,
    RndWeightTab, SurviveMix, BirthMix, ReBirthMix, DeathMix, SpareTab,
};

// A test of a value read from the file; a value that fails it is replaced
// by the substitute.
struct Check {
    enum Kind {
        Outside,      // below lo or above hi
        AbsAbove,     // absolute value above hi
        NotTens,      // not a multiple of 10, or 0
        IsZero,       // exactly 0
    } kind;
    double lo, hi, substitute;
    // Tested on the stored 32-bit number rather than on the value as read.
    bool stored = false;
};

struct Line {
    LineKind kind;
    int index = -1;          // parameter or label element, table element, or -1
    std::string name;        // check box, label or nothing
    Var var = Var::SettingsFlag;
    bool captionFirst = false; // the caption is set before the number
    // A value that is no number takes the first substitute instead of
    // failing (the pen swatches' back styles).
    bool textTakesSubstitute = false;
    std::vector<Check> checks;
};

constexpr int ValueLines = 726;
constexpr int FixedLines = 678;
// The six optional blocks after the fixed part: first and last line.
constexpr std::array<std::array<int, 2>, 6> OptionalBlocks{{{679, 698}, {699, 700}, {701, 702}, {703, 722}, {723, 725}, {726, 726}}};
// The marker line before an embedded drawing, without its quotes.
inline const std::string DrawMarker = "#Draw";

// The value lines in file order: element i describes line i + 1.
const std::vector<Line>& layout();
// What line `number` (1-based) of an absent block takes.
double absentValue(int number);

// The integer a Var line names.
int32_t& varRef(Program& p, Var v, int index);
// The label and check box a line names.
Label& lineLabel(Program& p, const Line& l);
CheckBox& lineCheck(Program& p, const Line& l);

} // namespace cx::ilf
