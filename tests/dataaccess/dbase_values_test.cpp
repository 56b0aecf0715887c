// The shortcut that reads a dBASE number's digits must give the very double
// std::from_chars gives, and leave every other form to it.
#include "local/dbase_values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace velmoor::da::test {
namespace {

TEST(ShortDecimal, ReadsAsFromCharsOrNotAtAll) {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "12500.25",
                                      "0.1",
                                      "007.50",
                                      "999999999999999",
                                      "9999999999999999",
                                      "1e5",
                                      ".",
                                      "-",
                                      "",
                                      "1.2.3",
                                      "inf",
                                      "--1",
                                      "1-"};
    // Strings of digits, points, signs and other characters, any length.
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        std::string t(1 + random() % 18, ' ');
        for (char &ch : t)
            ch = random() % 4 ? char('0' + random() % 10) : ".-e+ x"[random() % 6];
        texts.push_back(t);
    }
    int taken = 0;
    for (const std::string &t : texts) {
        double fast = 0;
        if (!detail::shortDecimal(t.data(), t.data() + t.size(), fast))
            continue;
        ++taken;
        double slow = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), slow);
        ASSERT_TRUE(r.ec == std::errc() && r.ptr == t.data() + t.size()) << t;
        ASSERT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << t; // -0 too
    }
    EXPECT_GT(taken, 30000); // the shortcut is taken
}

} // namespace
} // namespace velmoor::da::test
