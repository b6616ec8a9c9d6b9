// Text helpers: lower-casing, fields, number conversions.
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using namespace bouton;

namespace {

// Each test runs between a headless platform start and its shutdown. An assertion failing inside
// SetUp stops that test before its body runs.
class Text : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // init fills `reason` on failure, and the assertion prints it.
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    }
    void TearDown() override { platform::shutdown(); }
};

// Only ASCII A-Z and the two-byte UTF-8 Latin-1 capitals are expected to change. Any truncated,
// stray or longer byte sequence passes through byte for byte, and the embedded NUL case checks
// that the length is kept rather than cut at the zero.
TEST_F(Text, LowerCaseTouchesOnlyAsciiAndLatin1Capitals) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"ABC xyz 09 @[`{", "abc xyz 09 @[`{"},
        {"Survolé", "survolé"},
        {"SURVOLÉ", "survolé"},
        {"À", "à"},
        {"ÀÉÎÕÜÞ", "àéîõüþ"},
        {"Ç-Ñ-Ø", "ç-ñ-ø"},
        {"×", "×"},             // the multiplication sign has no small form
        {"ß÷àé", "ß÷àé"},       // already small, or no case
        {"ŸΩЖ€", "ŸΩЖ€"},       // beyond Latin-1
        {"\xC3", "\xC3"},       // cut short
        {"A\xC3", "a\xC3"},
        {"\xC3(", "\xC3("},     // not followed by a continuation byte
        {"\x89\x80Z", "\x89\x80z"},  // stray continuation bytes
        {"\xFF\xFE", "\xFF\xFE"},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    // The input is printed in quotes so a failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(platform::lower_case(c.in), c.out) << '"' << c.in << '"';
}

// Fields are counted from 1; index 0, a negative index, or one past the last field gives empty
// text, and an empty delimiter makes the whole text field 1. For example, "a||c" has the empty
// text between the bars as field 2 and "c" as field 3.
TEST_F(Text, StringFieldSplitsAtTheDelimiter) {
    struct Case {
        const char* text;
        std::int64_t index;
        const char* delimiter;
        const char* out;
    };
    const Case cases[] = {
        {"33|4", 1, "|", "33"},   {"33|4", 2, "|", "4"},    {"33|4", 3, "|", ""},     {"-1|4", 1, "|", "-1"},
        {"-1|4", 2, "|", "4"},    {"", 1, "|", ""},         {"", 2, "|", ""},         {"a|b|c", 3, "|", "c"},
        {"a|b|c", 4, "|", ""},    {"a|b|c", 0, "|", ""},    {"a|b|c", -1, "|", ""},   {"a||c", 2, "|", ""},
        {"a||c", 3, "|", "c"},    {"|a", 1, "|", ""},       {"a|", 2, "|", ""},       {"abc", 1, "|", "abc"},
        {"a<>b<>c", 2, "<>", "b"}, {"a<>b<>c", 3, "<>", "c"}, {"abc", 1, "", "abc"},    {"abc", 2, "", ""},
        {"a|b", INT64_MAX, "|", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::string_field(c.text, c.index, c.delimiter), c.out)
            << '"' << c.text << "\" field " << c.index << " at \"" << c.delimiter << '"';
}

// The cases expect blanks and tabs to be skipped, then one optional sign, then digits up to the
// first non-digit, with no digits giving 0. Results past the int64 range are clamped:
// "9223372036854775808" is one more than INT64_MAX and reads as INT64_MAX.
TEST_F(Text, ValueReadsALeadingDecimal) {
    struct Case {
        const char* text;
        std::int64_t out;
    };
    const Case cases[] = {
        {" \t-12x", -12},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"007", 7},
        {"-0", 0},
        {"-", 0},
        {"+", 0},
        {" ", 0},
        {"- 5", 0},
        {"--5", 0},
        {"\n5", 0},  // only blanks and tabs are skipped
        {"12 34", 12},
        {"3.9", 3},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"99999999999999999999999", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", INT64_MIN},
        {"-99999999999999999999999", INT64_MIN},
        {"+9223372036854775806", INT64_MAX - 1},
        {"-9223372036854775807", INT64_MIN + 1},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::value(c.text), c.out) << '"' << c.text << '"';
}

// The loop reads each written number back with value(), so the two helpers must agree on format,
// including at INT64_MAX and INT64_MIN.
TEST_F(Text, StrWritesDecimalAndReadsBack) {
    EXPECT_EQ(platform::str(0), "0");
    EXPECT_EQ(platform::str(-12), "-12");
    EXPECT_EQ(platform::str(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(platform::str(INT64_MIN), "-9223372036854775808");
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{240}, INT64_MAX, INT64_MIN})
        EXPECT_EQ(platform::value(platform::str(n)), n);
}

}  // namespace
