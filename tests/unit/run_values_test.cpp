// The run values as the tests and the split scan's join compare them, held
// against the struct itself: every byte of RunValues that its own equality
// sees (a member, not padding) must show in the tests' named list, must
// fail a block's check where it differs, and must be passed on by a block
// whose check passed. A member added to RunValues and left out of any of
// them, or a comparison written by hand that forgets one, fails here.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "engine/run_state.h"
#include "engine/split_join.h"
#include "tests/unit/run_values.h"

using namespace cx;

namespace {

static_assert(std::is_trivially_copyable_v<RunValues>);

// `v` with bit 0 of byte i flipped (a bool member stays 0 or 1).
RunValues flipped(const RunValues& v, size_t i) {
    unsigned char bytes[sizeof(RunValues)];
    std::memcpy(bytes, &v, sizeof bytes);
    bytes[i] ^= 1;
    RunValues out;
    std::memcpy(&out, bytes, sizeof bytes);
    return out;
}

} // namespace

TEST(RunValues, EveryMemberIsComparedCheckedAndPassedOn) {
    RunValues base;
    base.UpdatedCells = 40;
    RunValues primed = base, enter = base;
    primed.UpdatedCells = 10;
    enter.UpdatedCells = 25;
    int members = 0;
    for (size_t i = 0; i < sizeof(RunValues); ++i) {
        const RunValues other = flipped(base, i);
        if (other == base) continue; // padding
        ++members;
        // (the value's name, where the tests' list has it)
        SCOPED_TRACE(runValueDifference(other, base) + " (byte " + std::to_string(i) + " of RunValues)");
        // the tests' list names it
        EXPECT_NE(runValueDifference(base, other), "");
        // a check that leaves it otherwise than the block fails
        EXPECT_FALSE(splitjoin::checkPasses(base, primed, primed, other));
        // a block whose check passed passes it on as it left it
        const RunValues passed = splitjoin::passedOn(other, primed, enter);
        RunValues want = other;
        want.UpdatedCells = enter.UpdatedCells + (other.UpdatedCells - primed.UpdatedCells);
        EXPECT_EQ(runValueDifference(passed, want), "");
    }
    EXPECT_GT(members, 0);
}

// The count of updated cells is carried over the blocks: a check entered
// with another count passes where it counted as many cells as the block,
// and the values passed on count on from the check's entry.
TEST(RunValues, TheUpdatedCellsAreCountedOnOverTheBlocks) {
    RunValues primed, enter, atFirst, got;
    primed.UpdatedCells = 100;
    atFirst.UpdatedCells = 107; // the block counted 7 up to its first updated column
    enter.UpdatedCells = 250;
    got.UpdatedCells = 257;
    EXPECT_TRUE(splitjoin::checkPasses(atFirst, primed, enter, got));
    got.UpdatedCells = 258;
    EXPECT_FALSE(splitjoin::checkPasses(atFirst, primed, enter, got));
    RunValues end;
    end.UpdatedCells = 160; // 60 in the whole block
    EXPECT_EQ(splitjoin::passedOn(end, primed, enter).UpdatedCells, 310);
}
