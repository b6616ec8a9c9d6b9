// gtest.hpp — GoogleTest assertions for bouton::Status and bouton::Result,
// and for the test driver of <bouton/testing.hpp>. A failure prints the
// status's message:
//
//     #include <bouton/gtest.hpp>
//     namespace bt = bouton::testing;
//
//     TEST(Save, ClickSaves) {
//         ASSERT_BOUTON_OK(bt::start());
//         ...
//         EXPECT_BOUTON_OK(bt::click(save));
//         EXPECT_BOUTON_LOOK(window, "looks/saved.png");
//         EXPECT_BOUTON_ERROR(bt::find_button("Nope"), bouton::Error::NoSuchButton);
//     }
//
//   bt::click(save) failed: NoSuchButton: this Button holds no button
//   (removed, or moved from)
#pragma once

#include <bouton/testing.hpp>

#include <gtest/gtest.h>

#include <string>

namespace bouton::testing::gtest {

// The status of a Status or a Result.
inline const Status& status_of(const Status& s) { return s; }
// The status of a Result.
template <class T>
inline const Status& status_of(const Result<T>& r) {
    return r.status();
}

// The assertion behind EXPECT_BOUTON_OK: success, or the error's name and message.
template <class S>
::testing::AssertionResult is_ok(const char* expression, const S& value) {
    const Status& s = status_of(value);
    if (s.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << expression << " failed: " << error_name(s.error) << ": " << s.message;
}

// The assertion behind EXPECT_BOUTON_ERROR: that error code, or what came instead.
template <class S>
::testing::AssertionResult is_error(const char* expression, const char* error_expression, const S& value,
                                    Error error) {
    const Status& s = status_of(value);
    if (s.error == error) return ::testing::AssertionSuccess();
    if (s.ok())
        return ::testing::AssertionFailure() << expression << " succeeded; expected " << error_expression << " ("
                                             << error_name(error) << ")";
    return ::testing::AssertionFailure() << expression << " gave " << error_name(s.error) << " (" << s.message
                                         << "); expected " << error_expression << " (" << error_name(error) << ")";
}

}  // namespace bouton::testing::gtest

// The expression (a Status or a Result) succeeded.
#define EXPECT_BOUTON_OK(expression) EXPECT_PRED_FORMAT1(::bouton::testing::gtest::is_ok, expression)
#define ASSERT_BOUTON_OK(expression) ASSERT_PRED_FORMAT1(::bouton::testing::gtest::is_ok, expression)
// The expression failed with that bouton::Error.
#define EXPECT_BOUTON_ERROR(expression, error) \
    EXPECT_PRED_FORMAT2(::bouton::testing::gtest::is_error, expression, error)
#define ASSERT_BOUTON_ERROR(expression, error) \
    ASSERT_PRED_FORMAT2(::bouton::testing::gtest::is_error, expression, error)
// A window (or a button's part of it) looks like the PNG file; an optional
// third argument is the tolerance.
#define EXPECT_BOUTON_LOOK(...) EXPECT_BOUTON_OK(::bouton::testing::expect_look(__VA_ARGS__))
#define ASSERT_BOUTON_LOOK(...) ASSERT_BOUTON_OK(::bouton::testing::expect_look(__VA_ARGS__))
