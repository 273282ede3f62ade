// The result an action that can fail gives back: its value or the user's message, never both.
#include "common/Result.h"

#include <gtest/gtest.h>

#include <memory>

using tessark::Failed;
using tessark::Result;
using tessark::Status;

// Each case fixes ok(), message() and, for a success, value(). The second case keeps an empty
// QString as a success, so an empty value must not be taken for a failure.
TEST(Result, holdsEitherTheValueOrTheMessage)
{
    const struct {
        const char* what;
        Result<QString> result;
        bool ok;
        QString message, value;
    } cases[] = {
        { .what = "a value",
            .result = QString("/games/quake3/"),
            .ok = true,
            .message = {},
            .value = "/games/quake3/" },
        { .what = "an empty value is still one",
            .result = QString(),
            .ok = true,
            .message = {},
            .value = {} },
        { .what = "a failure",
            .result = Failed { "The folder \"x\" does not exist." },
            .ok = false,
            .message = "The folder \"x\" does not exist.",
            .value = {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.ok(), c.ok) << c.what;
        EXPECT_EQ(c.result.message(), c.message) << c.what;
        // value() is asked of a success only; for the failure the table's `value` is just a filler
        // and is not compared.
        if (c.ok) {
            EXPECT_EQ(c.result.value(), c.value) << c.what;
        }
    }
}

TEST(Result, givesUpAValueThatCanOnlyMove)
{
    Result<std::unique_ptr<int>> result = std::make_unique<int>(7);
    ASSERT_TRUE(result.ok());
    // A unique_ptr cannot be copied, so the result is made an rvalue for value() to hand the
    // pointer over. The ASSERT before it keeps value() from being asked of a failure.
    const std::unique_ptr<int> taken = std::move(result).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
}

// `Failed {}` has an empty message and is a failure still, so ok() cannot be worked out from
// whether message() is empty.
TEST(Status, isASuccessUnlessItCarriesAMessage)
{
    const struct {
        const char* what;
        Status status;
        bool ok;
        QString message;
    } cases[] = {
        { .what = "by default", .status = {}, .ok = true, .message = {} },
        { .what = "a failure",
            .status = Failed { "No terminal was found." },
            .ok = false,
            .message = "No terminal was found." },
        { .what = "a failure without words", .status = Failed {}, .ok = false, .message = {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.status.ok(), c.ok) << c.what;
        EXPECT_EQ(c.status.message(), c.message) << c.what;
    }
}
