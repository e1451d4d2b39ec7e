// The PC keys by number: F1 to F12 with their scan codes (which jump from
// F10's 68 to F11's 133), and no key for another number.
#include <gtest/gtest.h>

#include <deque>

#include "platform/pckeys.h"

TEST(PcKeys, FunctionKeysByNumber) {
    const std::uint8_t scanCodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
    for (int n = 1; n <= 12; ++n) {
        const std::optional<platform::PcKey> key = platform::functionKey(n);
        ASSERT_TRUE(key) << "F" << n;
        std::deque<std::uint8_t> codes;
        platform::appendPcKey(codes, *key);
        EXPECT_EQ(codes, (std::deque<std::uint8_t>{0, scanCodes[n - 1]})) << "F" << n;
    }
    for (int n : {-1, 0, 13, 20}) EXPECT_FALSE(platform::functionKey(n)) << n;
}
