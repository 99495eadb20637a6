#include <gtest/gtest.h>
#include "platform/zelkor/zelkor.h"
TEST(Smoke, Init) {
    ASSERT_TRUE(setdllinit());
    double x = 0, y = 0; std::string t;
    ASSERT_TRUE(coordtransex(3500000, 5500000, {}, 2, 17, 1, 0, false, x, y, t, 3, 4, 1, 32, false)) << [] { std::string e; geterrorcode(e); return e; }();
    printf("%.4f %.4f\n", x, y);
}
