/*
 * Checks how amounts are written in the Japanese and English notations, and when a plus sign is
 * put in front. The notation follows the process-wide language, so a check sets the language,
 * formats the value and then does the same for the other one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "data/NumText.h"
#include "data_support.h"

namespace {

struct KanketaCase {
    int64_t value;
    const char* ja;
    const char* en;
};

// There is no SetUp because Check sets the language it needs; TearDown keeps that choice from
// reaching other tests.
struct Kanketa : ::testing::Test {
    void TearDown() override { datatest::ResetState(); }
    static void Check(const KanketaCase& c) {
        datatest::UseLanguage(22);
        EXPECT_EQ(NumText::Kanketa(c.value), c.ja) << c.value;
        datatest::UseLanguage(10);
        EXPECT_EQ(NumText::Kanketa(c.value), c.en) << c.value;
    }
};

TEST_F(Kanketa, ExamplesInBothNotations) {
    // Japanese splits the number into groups of four digits. English changes unit only above a
    // threshold, so 1000 stays plain and 1001 becomes 1K. The unit is chosen before rounding:
    // 999999 is 999.999K, which rounds to 1000K and not to 1M.
    const KanketaCase cases[] = {
        {0, "0", "0"},
        {500, "500", "500"},
        {1000, "1000", "1000"},
        {1001, "1001", "1K"},
        {1500, "1500", "1.5K"},
        {12345, "1万2345", "12.35K"},
        {50000, "5万", "50K"},
        {999999, "99万9999", "1000K"},
        {1000000, "100万", "1000K"},
        {2500000, "250万", "2.5M"},
        {100000000, "1億", "100M"},
        {123456789, "1億2345万6789", "123.46M"},
        {1234567890, "12億3456万7890", "1.23G"},
        {-1500, "-1500", "-1.5K"},
    };
    for (const KanketaCase& c : cases) Check(c);
}

TEST_F(Kanketa, EdgeCases) {
    // Groups of zeros are skipped, as in 100000005. Halves must be judged on the integer: the
    // double nearest to 1.005 lies below it, and the two neighbours around 9223372036845000000 are
    // the same number once converted to double, yet they round to .85 and .84.
    const KanketaCase cases[] = {
        {100010000, "1億1万", "100.01M"},
        {100000005, "1億5", "100M"},
        {1005, "1005", "1.01K"},         // an exact half goes away from zero
        {-1005, "-1005", "-1.01K"},      // also below zero
        {1004, "1004", "1K"},
        {1010, "1010", "1.01K"},
        {1100, "1100", "1.1K"},
        {120, "120", "120"},             // zeros are trimmed only after a scaled quotient
        {100, "100", "100"},
        {-1, "-1", "-1"},
        {10000, "1万", "10K"},
        {-100000000, "-1億", "-100M"},
        {1995000, "199万5000", "2M"},    // rounding carries into the whole part
        {1994999, "199万4999", "1.99M"},
        {1000000000, "10億", "1000M"},
        {1000000001, "10億1", "1G"},
        {999999999999, "9999億9999万9999", "1000G"},
        {std::numeric_limits<int64_t>::max(), "92233720368億5477万5807", "9223372036.85G"},
        {-std::numeric_limits<int64_t>::max(), "-92233720368億5477万5807", "-9223372036.85G"},
        {9223372036845000000, "92233720368億4500万", "9223372036.85G"},
        {9223372036844999999, "92233720368億4499万9999", "9223372036.84G"},
    };
    for (const KanketaCase& c : cases) Check(c);
}

// A negative value gets no sign here, since its number already carries the minus. The values of
// 2^40 catch a cast to 32 bits, which would turn them into 0.
TEST(DataNumText, SignIsAPlusForPositiveValuesOnly) {
    EXPECT_EQ(NumText::Sign(int32_t{5}), "+");
    EXPECT_EQ(NumText::Sign(int32_t{0}), "");
    EXPECT_EQ(NumText::Sign(int32_t{-5}), "");
    EXPECT_EQ(NumText::Sign(int64_t{1} << 40), "+");
    EXPECT_EQ(NumText::Sign(int64_t{0}), "");
    EXPECT_EQ(NumText::Sign(-(int64_t{1} << 40)), "");
}

}  // namespace
