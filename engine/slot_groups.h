// The kernel slots 2 to 23 by group: each slot's post-step, with beside it
// the condition under which it keeps what it leaves, and the
// generation's description of every group (SlotGroups), from which the plan
// derives both the groups the full form passes over (busy) and those the
// lean form passes over once the first updated cell has run them (steady).
//
// A post-step runs after its slot whether or not the slot's selector ran a
// kernel, so a kept value is reduced and signed again. It keeps what it
// leaves where, run again on the value it left, it leaves that value: a sign
// of 1 or 0 (a sign of -1 turns the value round at every cell) and a
// remainder by a fixed divisor. A remainder that raises has raised at the
// first updated cell, which ends the run. Both forms of the slots
// (OrxSlots, engine/kernel_slots.h) call these functions.
#pragma once
#include <cstdint>

#include "engine/kernel_catalogue.h"
#include "engine/run_state.h"
#include "platform/arith.h"

namespace cx {

namespace slots {

// A sign that keeps what it leaves: v times it, times it again, is v times it.
inline bool signKeeps(int32_t sign) { return sign == 0 || sign == 1; }

// 2 (and its fold 3): OrxVal17 times its sign, after slot 23 in both forms
// (its remainders follow the slot and the fold, in the code they share).
inline void sign17(RunState& rs, const SlotRows& r) { rs.OrxVal17 = wrapMul(r.sign17, rs.OrxVal17); }

// 5 (before its fold 6) and 7: OrxVal283 and OrxVal285 times their signs.
inline void post283(RunState& rs, const SlotRows& r) { rs.OrxVal283 = wrapMul(rs.OrxVal283, r.sign283); }
inline void post285(RunState& rs, const SlotRows& r) { rs.OrxVal285 = wrapMul(rs.OrxVal285, r.sign285); }
inline bool keeps5to7(const SlotRows& r) { return signKeeps(r.sign283) && signKeeps(r.sign285); }
// (with signs of 1 the post-steps leave every value as it was)
inline bool still5to7(const SlotRows& r) { return r.sign283 == 1 && r.sign285 == 1; }

// 11: OrxVal359 times its sign; where the slot sets 1, it leaves the sign
// itself at every cell.
inline void post359(RunState& rs, const SlotRows& r) { rs.OrxVal359 = wrapMul(rs.OrxVal359, r.sign359); }
inline bool keeps359(const SlotRows& r) { return r.one359 || signKeeps(r.sign359); }

// 17 and 18: OrxVal226 Mod Fine(224) and OrxVal227 Mod Fine(225), each
// then times its sign. The full form takes the remainder after the slot
// and the sign after slot 23 (OrxSlots says why), so each half is a
// function of its own, and the post-step is the two in a row.
inline void reduce226(RunState& rs, const int32_t* F) { rs.OrxVal226 = modFast(rs.OrxVal226, F[224]); }
inline void sign226(RunState& rs, const SlotRows& r) { rs.OrxVal226 = wrapMul(r.sign226, rs.OrxVal226); }
inline void post226(RunState& rs, const SlotRows& r, const int32_t* F) {
    reduce226(rs, F);
    sign226(rs, r);
}
inline bool keeps226(const SlotRows& r) { return signKeeps(r.sign226); }

inline void reduce227(RunState& rs, const int32_t* F) { rs.OrxVal227 = modFast(rs.OrxVal227, F[225]); }
inline void sign227(RunState& rs, const SlotRows& r) { rs.OrxVal227 = wrapMul(r.sign227, rs.OrxVal227); }
inline void post227(RunState& rs, const SlotRows& r, const int32_t* F) {
    reduce227(rs, F);
    sign227(rs, r);
}
inline bool keeps227(const SlotRows& r) { return signKeeps(r.sign227); }

// 19: OrxVal229 times its sign, Mod Fine(228).
inline void post229(RunState& rs, const SlotRows& r, const int32_t* F) {
    rs.OrxVal229 = modFast(wrapMul(r.sign229, rs.OrxVal229), F[228]);
}
inline bool keeps229(const SlotRows& r) { return signKeeps(r.sign229); }

// 23: OrxVal15 times its sign, Mod Fine(173); where the slot sets 0, it
// leaves 0 at every cell.
inline void post15(RunState& rs, const SlotRows& r, const int32_t* F) {
    rs.OrxVal15 = modFast(wrapMul(r.sign15, rs.OrxVal15), F[173]);
}
inline bool keeps15(const SlotRows& r) { return r.zero15 || signKeeps(r.sign15); }

} // namespace slots

// One group of kernel slots in this generation.
struct SlotGroup {
    bool kernel = true; // a slot of the group runs a kernel or a fold
    bool still = false; // its post-steps leave every value as it was (or it has none)
    bool keeps = false; // its post-steps keep what they leave (or it has none)

    // The full form passes the group over where it changes no value at any
    // cell, the first included.
    bool busy() const { return kernel || !still; }
    // Once an updated cell has run the group, it holds still for the rest
    // of the scan: the lean form passes it over.
    bool steady() const { return !kernel && keeps; }
};

// The groups of slots 2 to 23 that a form may pass over, in slot order
// (slot 2 and its fold run at every updated cell).
struct SlotGroups {
    SlotGroup s5to7;   // OrxVal283 and its fold, OrxVal285
    SlotGroup s8to10;  // OrxVal61, OrxVal171, OrxVal68
    SlotGroup s11;     // OrxVal359
    SlotGroup s12to16; // OrxVal60, OrxVal145, OrxVal301, OrxVal121, OrxVal292
    SlotGroup s17, s18, s19; // OrxVal226, OrxVal227, OrxVal229
    SlotGroup s20to21; // OrxVal86 and its fold
    SlotGroup s22;     // OrxVal88
    SlotGroup s23;     // OrxVal15

    static SlotGroups of(const SlotRows& r) {
        using namespace slots;
        auto none = [](bool kernel) { return SlotGroup{kernel, true, true}; }; // no post-step
        SlotGroups g;
        g.s5to7 = {r.r283 != NoRow || r.fold284 != NoRow || r.r285 != NoRow, still5to7(r), keeps5to7(r)};
        g.s8to10 = none(r.r61 != NoRow || r.r171 != NoRow || r.r68 != NoRow);
        // (a slot that sets a fixed value runs no kernel)
        g.s11 = {!r.one359 && r.r359 != NoRow, r.sign359 == 1 && !r.one359, keeps359(r)};
        g.s12to16 = none(r.r60 != NoRow || r.r145 != NoRow || r.r301 != NoRow || r.r121 != NoRow || r.r292 != NoRow);
        // (a remainder may change a kept value: these are never still)
        g.s17 = {r.r226 != NoRow, false, keeps226(r)};
        g.s18 = {r.r227 != NoRow, false, keeps227(r)};
        g.s19 = {r.r229 != NoRow, false, keeps229(r)};
        g.s20to21 = none(r.r86 != NoRow || r.fold87 != NoRow);
        g.s22 = none(r.r88 != NoRow);
        g.s23 = {!r.zero15 && r.r15 != NoRow, false, keeps15(r)};
        return g;
    }
};

} // namespace cx
