#include <gtest/gtest.h>

#include "tests/driver/driver.h"

using cx::Driver;

TEST(Startup, LoadSetsIdleAndCurrentFile) {
    Driver d;
    std::string out = d.run("load\nvar Idle\nget Form2 caption\n");
    EXPECT_EQ(out, "True\nStartUp.ilf\n");
}
