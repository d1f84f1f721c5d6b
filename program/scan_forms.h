// The cell scan's fast forms by name, and the set of them a test or the
// benchmark switches off (Program::FormsOff). Each form is a shorter way of
// running one step of the scan that gives every result and every error of
// the step as written; the engine's plan (engine/scan_plan.h) takes a form
// only where its conditions hold this generation and it is not switched
// off. With every form off (Program::PlainScan) the scan is the rule as
// written.
#pragma once
#include <cstdint>

namespace cx {

enum class ScanForm : uint8_t {
    Unchecked,       // plane access without bounds checks
    SampleAhead,     // the sparse test's sample taken a column ahead
    SparseByTable,   // the sparse test decided by a table of the sample
    SlotGroups,      // kernel slot groups that change nothing passed over
    SlotCentres,     // only the three centres read where no slot reads more
    HitValueTable,   // b Mod HitValueMod from a table of every byte
    HitsCounted,     // the neighbour iteration's hits counted before hashing
    WeightFixed,     // one weight for every hit where the row is all equal
    HashRange,       // V(h)'s quotient and remainder decided by the hash's range
    HashFolded,      // the hits after the first folded into one remainder
    FinalRemainder,  // the final combination's remainder by 1 taken as 0
    MainDivTable,    // the Main write's divisor from a table by cell value
    LifePassed,      // life groups that can neither hit nor raise passed over
    SparkPassed,     // Spark and Itemp2 passed over where no residue hits
    TermGroups,      // groups of optional terms that are all off passed over
    Lean,            // the lean updated cell, without the optional terms
    LeanSteady,      // the lean form passes over slots that hold still
    LeanFixed,       // RuleMix, its shares, the score and the offset taken once
    LeanHitTable,    // the lean form's hit test by table
    Split,           // the scan after the first updated cell in blocks of columns on the worker pool
    Lanes,           // the lean updated cell in vector lanes, in the widest the processor has
};
constexpr int ScanFormCount = static_cast<int>(ScanForm::Lanes) + 1;

// Every form, in the order above.
constexpr ScanForm allScanForms[ScanFormCount] = {
    ScanForm::Unchecked,     ScanForm::SampleAhead, ScanForm::SparseByTable,  ScanForm::SlotGroups,
    ScanForm::SlotCentres,   ScanForm::HitValueTable, ScanForm::HitsCounted,  ScanForm::WeightFixed,
    ScanForm::HashRange,     ScanForm::HashFolded,  ScanForm::FinalRemainder, ScanForm::MainDivTable,
    ScanForm::LifePassed,    ScanForm::SparkPassed, ScanForm::TermGroups,     ScanForm::Lean,
    ScanForm::LeanSteady,    ScanForm::LeanFixed,   ScanForm::LeanHitTable,   ScanForm::Split,
    ScanForm::Lanes,
};

constexpr const char* scanFormName(ScanForm f) {
    constexpr const char* names[ScanFormCount] = {
        "Unchecked",   "SampleAhead", "SparseByTable",  "SlotGroups",   "SlotCentres", "HitValueTable",
        "HitsCounted", "WeightFixed", "HashRange",      "HashFolded",   "FinalRemainder", "MainDivTable",
        "LifePassed",  "SparkPassed", "TermGroups",     "Lean",         "LeanSteady",  "LeanFixed",
        "LeanHitTable", "Split",        "Lanes",
    };
    return names[static_cast<int>(f)];
}

// A set of forms.
class ScanForms {
public:
    constexpr ScanForms() = default;
    static constexpr ScanForms all() { return ScanForms((1u << ScanFormCount) - 1); }
    constexpr bool has(ScanForm f) const { return (bits_ >> static_cast<int>(f)) & 1u; }
    constexpr ScanForms& add(ScanForm f) {
        bits_ |= 1u << static_cast<int>(f);
        return *this;
    }
    constexpr ScanForms& remove(ScanForm f) {
        bits_ &= ~(1u << static_cast<int>(f));
        return *this;
    }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const ScanForms&) const = default;

private:
    constexpr explicit ScanForms(uint32_t bits) : bits_(bits) {}
    uint32_t bits_ = 0;
};

} // namespace cx
