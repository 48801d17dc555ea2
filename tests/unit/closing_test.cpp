// The question before closing names the lists with changes not saved.
#include "lists/closing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The four rows are all the combinations of the two flags, so the joining "and" and the two silent
// answers are both covered. The first flag is the trade list, the second the wish list.
TEST(Closing, TheQuestionNamesOnlyTheListsThatChanged) {
    struct Case {
        orvanta::UnsavedLists unsaved;
        std::optional<std::string> question;
        std::optional<std::string> logout_hold;
    };
    const Case cases[] = {
        {{false, false}, std::nullopt, std::nullopt},
        {{true, false},
         "Save the changes to ITEMS to Trade before closing?",
         "Changes to ITEMS to Trade are not saved"},
        {{false, true}, "Save the changes to My Wish List before closing?", "Changes to My Wish List are not saved"},
        {{true, true},
         "Save the changes to ITEMS to Trade and My Wish List before closing?",
         "Changes to ITEMS to Trade and My Wish List are not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trade " << c.unsaved.trade << ", wish " << c.unsaved.wish);
        EXPECT_EQ(orvanta::close_question(c.unsaved), c.question);
        EXPECT_EQ(orvanta::logout_hold_reason(c.unsaved), c.logout_hold);
        // any() must agree with the question: true exactly when there is something to ask.
        EXPECT_EQ(c.unsaved.any(), c.question.has_value());
    }
}
