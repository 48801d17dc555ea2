// The status bar's text: the panes' status, and the window's own notes.
#include "app/status_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(StatusLine, ANoteStaysUntilAPaneHasSomethingNewToSay) {
    struct Step {
        bool note;  // else a pane's status
        std::string text;
        std::optional<std::string> shown;  // none: stays as it was
    };
    const std::vector<Step> steps = {
        {false, "Opening http://a/", "Opening http://a/"},
        {false, "Done", "Done"},
        {false, "Done", "Done"},  // without a note, every text is shown
        {true, "Added \u201Cx\u201D to My Wish List", "Added \u201Cx\u201D to My Wish List"},
        {false, "Done", std::nullopt},  // the pointer off to nowhere: said again
        {false, "Done", std::nullopt},
        {true, "\u201Cx\u201D is already in My Wish List", "\u201Cx\u201D is already in My Wish List"},
        {false, "http://a/link", "http://a/link"},  // over a link: new
        {false, "Done", "Done"},
        {true, "Added \u201Cy\u201D to ITEMS to Trade", "Added \u201Cy\u201D to ITEMS to Trade"},
        {false, "", ""},  // a pane clearing its status is new too
    };
    orvanta::StatusLine line;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << s.text);
        if (s.note)
            EXPECT_EQ(line.note(s.text), *s.shown);
        else
            EXPECT_EQ(line.pane_said(s.text), s.shown);
    }
}

// A note of the program's files given while pages load would go with the
// loads' next status: it waits for the last load to end, after its "Done".
TEST(StatusLine, ANoteOfTheProgramsFilesWaitsForThePagesLoadsToEnd) {
    orvanta::StatusLine line;
    EXPECT_EQ(line.quiet_note("one"), "one");  // nothing loading: at once
    EXPECT_EQ(line.pane_said("Connecting to http://a/"), "Connecting to http://a/");
    EXPECT_EQ(line.page_loading(0, true), std::nullopt);
    EXPECT_EQ(line.page_loading(3, true), std::nullopt);
    EXPECT_EQ(line.quiet_note("two"), std::nullopt);
    EXPECT_EQ(line.quiet_note("three"), std::nullopt);
    EXPECT_EQ(line.quiet_note("two"), std::nullopt);  // said once
    EXPECT_EQ(line.pane_said("Done"), "Done");
    EXPECT_EQ(line.page_loading(0, false), std::nullopt);  // page 3 still loads
    EXPECT_EQ(line.page_loading(0, false), std::nullopt);
    EXPECT_EQ(line.pane_said("Done"), "Done");
    EXPECT_EQ(line.page_loading(3, false), "two three");
    EXPECT_EQ(line.pane_said("Done"), std::nullopt);       // stays as a note does
    EXPECT_EQ(line.page_loading(3, false), std::nullopt);  // told once
    EXPECT_EQ(line.page_loading(1, true), std::nullopt);
    EXPECT_EQ(line.page_loading(1, false), std::nullopt);  // nothing held
}
