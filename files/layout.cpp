/*
 * Builds the one table of the .ilf value lines that the writer and the loader both walk, and maps
 * each line to the program state it names. build() appends lines in file order through Builder,
 * whose at() guards each block's first line number, then attaches the loader's checks to lines by
 * number. layout() builds the table once and keeps it. absentValue supplies the values of optional
 * blocks a file leaves out, and varRef, lineLabel and lineCheck resolve a line to the integer,
 * label or check box it names.
 */
#include "files/layout.h"

#include <limits>
#include <stdexcept>

namespace cx::ilf {

namespace {

// The upper bound that below() passes, so its check catches only values under lo.
constexpr double Inf = std::numeric_limits<double>::infinity();
// Substitute for lines where a value below 2 gives way to a large count: below(255, 2, Big) turns
// 0 or 1 into 1000000000.
constexpr double Big = 1000000000;

// A new line has no checks, no name and captionFirst off; index -1 marks a line that names no
// element.
Line make(LineKind kind, int index = -1) {
    Line l;
    l.kind = kind;
    l.index = index;
    return l;
}

// Builds the table line by line; at() confirms that the next line has the
// number the file layout gives it, so the table cannot drift.
class Builder {
public:
    std::vector<Line> lines;

    // Compares only and adds nothing: after params(0, 18) the table holds 19 lines, so at(20)
    // passes and at(21) throws. A bare at(n) with nothing after it just confirms the count, as
    // before the two loops and at the very end.
    Builder& at(int number) {
        if (static_cast<int>(lines.size()) + 1 != number)
            throw std::logic_error("settings layout: line " + std::to_string(lines.size() + 1) + " where " +
                                   std::to_string(number) + " was expected");
        return *this;
    }
    Builder& param(int n) { return add(make(LineKind::Param, n)); }
    // Inclusive at both ends: params(0, 18) adds 19 lines.
    Builder& params(int from, int to) {
        for (int n = from; n <= to; ++n) param(n);
        return *this;
    }
    // Param lines for which the loader sets the caption before it stores the number.
    Builder& captionFirst(int from, int to) {
        for (int n = from; n <= to; ++n) {
            Line l = make(LineKind::Param, n);
            l.captionFirst = true;
            add(std::move(l));
        }
        return *this;
    }
    // Lines whose number is never stored; only the label's caption changes.
    Builder& captionOnly(int from, int to) {
        for (int n = from; n <= to; ++n) add(make(LineKind::CaptionOnly, n));
        return *this;
    }
    Builder& check(const std::string& name, int index = -1) {
        Line l = make(LineKind::Check, index);
        l.name = name;
        return add(std::move(l));
    }
    Builder& checks(const std::string& name, int from, int to) {
        for (int k = from; k <= to; ++k) check(name, k);
        return *this;
    }
    Builder& colours(int from, int to) {
        for (int n = from; n <= to; ++n) add(make(LineKind::BackColour, n));
        return *this;
    }
    Builder& style(const std::string& name, int index = -1) {
        Line l = make(LineKind::BackStyle, index);
        l.name = name;
        return add(std::move(l));
    }
    Builder& var(Var v, int index = -1) {
        Line l = make(LineKind::Var, index);
        l.var = v;
        return add(std::move(l));
    }
    Builder& vars(Var v, int from, int to) {
        for (int i = from; i <= to; ++i) var(v, i);
        return *this;
    }
    Builder& kind(LineKind k) { return add(make(k)); }

    // Checks of lines already added.
    void test(int number, Check c) { lines.at(static_cast<size_t>(number - 1)).checks.push_back(c); }
    // Checks go on through test, which uses lines.at(number - 1) and so throws for a line not yet
    // added. For that reason every check in build is attached after the last line.
    void outside(int number, double lo, double hi, double sub) { test(number, {Check::Outside, lo, hi, sub}); }
    // With hi infinite, only values under lo take the substitute.
    void below(int number, double lo, double sub) { outside(number, lo, Inf, sub); }
    // A check-box value other than 0 or 1 becomes 0.
    void notBox(int number) { outside(number, 0, 1, 0); }
    // Marked stored: the loader tests it on the number after its 32-bit conversion, not on the
    // value as read.
    void stored(int number, double lo, double hi, double sub) { test(number, {Check::Outside, lo, hi, sub, true}); }

private:
    Builder& add(Line l) {
        lines.push_back(std::move(l));
        return *this;
    }
};

// Blocks must follow one another with no gap. Inserting a line shifts every later at() number and
// every check number, and a wrong at() throws std::logic_error when the table is first built.
std::vector<Line> build() {
    Builder b;
    b.at(1).params(0, 18);
    b.at(20).param(230);
    b.at(21).param(20);
    b.at(22).params(288, 289);
    b.at(24).vars(Var::ArrayColour, 0, 7);
    b.at(32).var(Var::SemiStep1).var(Var::SemiStep2).var(Var::SemiStep3);
    b.at(35).var(Var::SemiShift1).var(Var::SemiShift2).var(Var::SemiShift3);
    b.at(38).param(220);
    b.at(39).var(Var::SettingsFlag);
    b.at(40).kind(LineKind::CanvasHeight);
    b.at(41).kind(LineKind::CanvasWidth);
    b.at(42).param(333);
    b.at(43).check("chkCVON");
    b.at(44).checks("chkCell", 0, 8);
    b.at(53).param(295);
    b.at(54).vars(Var::RndWeightTab, 0, 35);
    b.at(90).check("ChkOrxD");
    b.at(91).param(231);
    b.at(92).param(22);
    b.at(93).check("chkMainH").check("chkOrxx");
    b.at(95).param(356);
    b.at(96).check("chkFineS").check("chkSimpleD");
    b.at(98).param(330).param(331);
    b.at(100).check("chkSeed1");
    b.at(101).param(333); // the delay step a second time
    b.at(102).checks("chkCell", 18, 26);
    b.at(111).params(23, 31);
    b.at(120);
    // Four boxes per k, so 9 × 4 = 36 lines from 120 to 155, interleaved by k; at(156) confirms
    // the count.
    for (int k = 0; k <= 8; ++k) b.check("chkSurvival", k).check("chkBirth", k).check("chkDeath", k).check("chkReBirth", k);
    b.at(156);
    for (int k = 0; k <= 8; ++k)
        b.var(Var::SurviveMix, k).var(Var::BirthMix, k).var(Var::ReBirthMix, k).var(Var::DeathMix, k);
    b.at(192).style("lblMix");
    b.at(193).param(32);
    b.at(194).params(33, 48);
    b.at(210).colours(50, 58);
    b.at(219).checks("chkCell", 27, 35);
    b.at(228).style("Label17");
    b.at(229).vars(Var::SpareTab, 0, 8);
    b.at(238).check("chkOrxOn").check("chkColMin");
    b.at(240).param(59);
    b.at(241).check("chkWMore");
    b.at(242).params(60, 61);
    b.at(244).params(63, 65);
    b.at(247).param(363);
    b.at(248).check("chkWP").check("chkW1P").check("chkXoff");
    b.at(251).param(362).param(124);
    b.at(253).params(68, 72);
    b.at(258).check("chkWW");
    b.at(259).params(74, 81);
    b.at(267).check("chkSemiLoad");
    b.at(268).params(83, 85);
    b.at(271).checks("chkSimple", 0, 8);
    b.at(280).captionOnly(192, 199);
    b.at(288).check("chkOrxWWW");
    b.at(289).captionOnly(201, 208);
    b.at(297).param(294);
    b.at(298).checks("chkSimple1", 0, 8);
    b.at(307).param(82);
    b.at(308).check("chkOrigOr");
    b.at(309).param(391);
    b.at(310).params(86, 90);
    b.at(315).param(123).param(73);
    b.at(317).params(91, 101);
    b.at(328).param(291);
    b.at(329).captionFirst(103, 109);
    b.at(336).param(111);
    b.at(337).check("chkOrxC");
    b.at(338).param(110);
    b.at(339).params(113, 120);
    b.at(347).param(219);
    b.at(348).check("chkCO");
    b.at(349).param(328);
    b.at(350).params(121, 122);
    b.at(352).checks("chkSwt", 0, 8);
    b.at(361).params(177, 187);
    b.at(372).check("chkNT");
    b.at(373).params(189, 191);
    b.at(376).params(210, 211);
    b.at(378).param(329).param(112);
    b.at(380).params(125, 133);
    b.at(389).check("chkOrxA");
    b.at(390).param(292).param(290);
    b.at(392).check("chkMainOff").check("chkWild");
    b.at(394).params(134, 154);
    b.at(415);
    for (int n = 155; n <= 164; ++n) b.style("lblfine", n);
    b.at(425).params(165, 176);
    b.at(437).check("chkFast1");
    b.at(438).param(393);
    b.at(439).check("chkW2P").check("chkXC");
    b.at(441).param(392);
    b.at(442).params(388, 389);
    b.at(444).params(367, 387);
    b.at(465).check("chkStand");
    b.at(466).param(366).param(365);
    b.at(468).params(360, 361);
    b.at(470).params(357, 359);
    b.at(473).checks("chkFreak", 0, 8);
    b.at(482).checks("chkXtra2", 0, 8);
    b.at(491).checks("chkSpark", 0, 8);
    b.at(500).checks("chkItemp2", 0, 8);
    b.at(509).check("chkJunkOn");
    b.at(510).param(296).param(293);
    b.at(512).params(212, 218);
    b.at(519).params(221, 229);
    b.at(528).params(237, 287);
    b.at(579).params(297, 298);
    b.at(581).params(66, 67);
    b.at(583).params(299, 306);
    b.at(591).check("chkFrameReal");
    b.at(592).params(307, 312);
    b.at(598).params(316, 318);
    b.at(601).check("chkFast2");
    b.at(602).param(364);
    b.at(603).captionFirst(319, 327);
    b.at(612).checks("chkJunk", 0, 8);
    b.at(621).checks("chkCW", 0, 8);
    b.at(630).checks("chkCW1", 0, 8);
    b.at(639).checks("chkXtra", 0, 8);
    b.at(648).checks("chkSin", 0, 8);
    b.at(657).captionFirst(334, 334).params(335, 355);
    // the optional blocks
    b.at(679).captionFirst(413, 413).captionFirst(412, 412).colours(394, 411);
    b.at(699).captionFirst(414, 415);
    b.at(701).captionFirst(416, 417);
    b.at(703).colours(418, 435).check("chkAl").check("chkBM");
    b.at(723).captionFirst(436, 438);
    b.at(726).check("chkNoDraw");
    // Confirms that the table ends with 726 lines, the count ValueLines states.
    b.at(727);

    // The loader's checks, by line.
    b.test(18, {Check::AbsAbove, 0, 157, 1});
    b.test(19, {Check::AbsAbove, 0, 157, 1});
    b.below(53, 1, 2);
    for (int l : {90, 93, 94, 96, 97, 100}) b.notBox(l);
    b.outside(92, 2, 99, 99);
    b.outside(98, -9, 9, 0);
    b.outside(99, 1, 3, 1);
    for (int l = 113; l <= 116; ++l) b.below(l, 2, 9);
    b.below(193, 1, 1);
    // a flag 58 of colour 0 is a flag that is off
    b.test(218, {Check::IsZero, 0, 0, static_cast<double>(FlagOff), true});
    b.below(238, 1, 0);
    b.outside(240, -9, 9, 0);
    for (int l : {242, 243, 245, 253}) b.below(l, 1, 1);
    for (int l : {248, 249, 267, 288, 337}) b.notBox(l);
    b.below(255, 2, Big);
    b.outside(307, 0, 2, 0);
    b.below(313, 1, 1);
    b.below(317, 2, Big);
    b.below(320, 1, 1);
    b.below(324, 0, 1);
    for (int l : {341, 344, 345, 349, 350}) b.below(l, 1, 1);
    b.outside(373, 1, 3, 1);
    for (int l : {374, 375, 377}) b.below(l, 1, 1);
    for (int l : {382, 385}) b.below(l, 2, Big);
    b.test(386, {Check::NotTens, 0, 0, 10000000});
    b.outside(387, 2, 9, 2);
    b.below(390, 1, 1);
    b.below(396, 2, Big);
    b.below(397, 1, 5);
    b.below(398, 2, 2);
    b.below(399, 0, 0);
    for (int l : {401, 403}) b.below(l, 2, Big);
    for (int l : {404, 405}) b.below(l, 1, 1);
    b.below(407, 2, 99);
    for (int l : {411, 413, 414}) b.below(l, 2, Big);
    for (int l = 415; l <= 424; ++l) {
        b.notBox(l);
        // A text value on these back-style lines takes the substitute 0 here, where any other line
        // would raise Type mismatch in the loader.
        b.lines[static_cast<size_t>(l - 1)].textTakesSubstitute = true;
    }
    for (int l : {430, 431}) b.below(l, 1, 1);
    b.below(432, 2, 1);
    b.notBox(437);
    b.below(438, 0, 0);
    for (int l : {439, 440}) b.notBox(l);
    // The stored-number checks of a group run once the whole group is read;
    // no line of the group reads another, so testing each number as its own
    // line is applied gives the same result.
    b.stored(448, 1, Inf, 1);
    b.stored(460, -Inf, 99, 0);
    b.stored(461, 1, Inf, 1);
    b.stored(462, 2, 13, 2);
    b.notBox(465);
    b.outside(466, 0, 2, 0);
    b.below(467, 2, 1000);
    b.below(470, 2, 2);
    for (int l : {471, 472}) b.below(l, 1, 1);
    b.below(511, 0, 1);
    for (int l : {516, 517}) b.below(l, 1, 1);
    b.below(518, 1, Big);
    b.below(521, 1, 1);
    b.stored(573, 2, Inf, Big);
    b.stored(578, 0, 16, 0);
    b.below(601, 0, 0);
    b.outside(601, -Inf, 1, 1);
    // The Builder is a local that ends here, so its lines are moved out rather than copied.
    return std::move(b.lines);
}

} // namespace

// Built on the first call only; every later call returns the same table.
const std::vector<Line>& layout() {
    static const std::vector<Line> table = build();
    return table;
}

double absentValue(int number) {
    if (number == 679 || number == 680) return 0;
    if (number >= 681 && number <= 698) return FlagOn;
    if (number == 699 || number == 700) return 1000;
    if (number == 701 || number == 702) return 0;
    if (number >= 703 && number <= 720) return FlagOn;
    if (number == 723) return 99;
    if (number == 724 || number == 725) return 10;
    return 0; // chkAl, chkBM, chkNoDraw
}

// The array cases index with `index` as given. The scalar cases ignore it, so they are listed with
// -1.
int32_t& varRef(Program& p, Var v, int index) {
    switch (v) {
    case Var::ArrayColour: return p.ArrayColour[index];
    case Var::SemiStep1: return p.SemiStep1;
    case Var::SemiStep2: return p.SemiStep2;
    case Var::SemiStep3: return p.SemiStep3;
    case Var::SemiShift1: return p.SemiShift1;
    case Var::SemiShift2: return p.SemiShift2;
    case Var::SemiShift3: return p.SemiShift3;
    case Var::SettingsFlag: return p.SettingsFlag;
    case Var::RndWeightTab: return p.RndWeightTab[index];
    case Var::SurviveMix: return p.SurviveMix[index];
    case Var::BirthMix: return p.BirthMix[index];
    case Var::ReBirthMix: return p.ReBirthMix[index];
    case Var::DeathMix: return p.DeathMix[index];
    case Var::SpareTab: return p.SpareTab[index];
    }
    // Reached only by a Var outside the listed enumerators.
    raise(ErrSubscript);
}

// Back-colour lines and lines with no name resolve to lblfine[index]. The lblfine back-style lines
// also go there by their index, and any other name looks up a label by that name.
Label& lineLabel(Program& p, const Line& l) {
    if (l.name.empty() || l.kind == LineKind::BackColour) return p.f1.lblfine[l.index];
    if (l.name == "lblfine") return p.f1.lblfine[l.index];
    return p.f1.label(l.name);
}

// Passes the line's index along with the name, -1 for boxes added without one.
CheckBox& lineCheck(Program& p, const Line& l) { return p.f1.check(l.name, l.index); }

} // namespace cx::ilf
