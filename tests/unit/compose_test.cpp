// The composition root is the only way to a program, and the program it
// makes is wired: a caller cannot hold a program whose handlers are missing
// or bound differently.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "compose/compose.h"

static_assert(!std::is_default_constructible_v<cx::Program::Key>, "only makeProgram may make a program");
static_assert(!std::is_constructible_v<cx::Program, std::string, std::unique_ptr<cx::MidiBackend>>);
static_assert(!std::is_copy_constructible_v<cx::Program>);

TEST(Compose, EveryProgramIsWiredAlike) {
    auto a = cx::makeProgram("/tmp");
    auto b = cx::makeProgram("/tmp");
    for (cx::Program* p : {a.get(), b.get()}) {
        EXPECT_TRUE(p->f1.form.onLoad);
        EXPECT_TRUE(p->f1.cmdStart->onClick);
        EXPECT_TRUE(p->f1.lblClear[0].onClick);
        EXPECT_TRUE(p->f1.label("lblSin").onMouseDown);
    }
    ASSERT_EQ(a->procedures.size(), b->procedures.size());
    for (const auto& [name, f] : a->procedures) EXPECT_TRUE(b->procedures.count(name)) << name;
    EXPECT_TRUE(a->procedures.count("SRnd"));
    EXPECT_TRUE(a->variables.count("Idle"));
    EXPECT_TRUE(a->tables.count("Fine"));
}
