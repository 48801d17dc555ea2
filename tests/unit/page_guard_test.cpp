/*
 * Feeds commands, hang reports, dialogs and load events to a single guard by hand and checks the
 * verdicts it returns. The guard keeps state between calls, so their order matters: a command
 * reported as sent, but not yet as carried out, changes how both a later hang and a later dialog
 * are judged. Moments are passed in as offsets from a fixed start, so the tests never sleep or
 * read a clock.
 */
#include "browse/page_guard.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace orvanta;
using namespace std::chrono_literals;
using Action = PageGuard::Action;

namespace {

const PageGuard::Time t0{};
const PaneCommand go{PaneCommand::Kind::navigate, "http://b.test/"};
const PaneCommand stop{PaneCommand::Kind::stop, ""};

}  // namespace

TEST(PageGuard, AHangRightAfterACommandEndsThePageAndRedoesTheCommand) {
    PageGuard guard;
    EXPECT_EQ(guard.before_command(), PageGuard::BeforeCommand{});
    guard.command_sent(go, t0);
    // The engine notices 3 s after it sent the load.
    const auto verdict = guard.responsiveness_changed(false, t0 + 3s);
    EXPECT_EQ(verdict.action, Action::end_page);
    EXPECT_EQ(verdict.why, PageEnd::not_responding);
    EXPECT_EQ(verdict.redo, go);
}

// A hang is blamed for holding up a command only if that command is recent and no load event has
// followed it. 7 s is too long ago, while the 3 s of the test above are not.
TEST(PageGuard, AHangWithoutARecentCommandIsOnlyReportedAndTheNextCommandEndsThePage) {
    struct Case {
        const char* name;
        bool command_before;
        bool carried_out;
        std::chrono::seconds later;
    };
    const Case cases[] = {
        {"no command at all", false, false, 0s},
        {"the command was carried out", true, true, 3s},
        {"the command is long past", true, false, 7s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageGuard guard;
        if (c.command_before) guard.command_sent(stop, t0);
        if (c.carried_out) guard.load_event();
        EXPECT_EQ(guard.responsiveness_changed(false, t0 + c.later).action, Action::warn);
        EXPECT_FALSE(guard.responsive());
        EXPECT_TRUE(guard.before_command().end_page);
        // The caller reports the end itself; from then on the guard judges a new page, which
        // counts as responsive and needs no ending before a command.
        guard.page_ended();
        EXPECT_TRUE(guard.responsive());
        EXPECT_FALSE(guard.before_command().end_page);
    }
}

TEST(PageGuard, APageThatAnswersAgainClearsTheWarningAndCommandsRunPlainly) {
    PageGuard guard;
    guard.responsiveness_changed(false, t0);
    EXPECT_EQ(guard.responsiveness_changed(true, t0 + 1s).action, Action::clear_warning);
    EXPECT_EQ(guard.responsiveness_changed(true, t0 + 2s).action, Action::none);  // no change
    EXPECT_EQ(guard.before_command(), PageGuard::BeforeCommand{});
}

TEST(PageGuard, ThreeDialogsWithinTheWindowAreShownTheRestOfThatPageLoadAnsweredAtOnce) {
    PageGuard guard;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guard.dialog_opened(t0 + i * 1s).action, Action::show_dialog) << i;
        EXPECT_TRUE(guard.dialog_open());
        guard.dialog_closed();
    }
    // The three before it opened at 0, 1 and 2 s, so at 4 s this one still falls into their
    // window.
    const auto fourth = guard.dialog_opened(t0 + 4s);
    EXPECT_EQ(fourth.action, Action::answer_dialog_at_once);
    // Set for the dialog that starts the muting and not for later ones, so a notice can be given
    // once.
    EXPECT_TRUE(fourth.muted_now);
    EXPECT_EQ(fourth.redo, std::nullopt);
    EXPECT_FALSE(guard.dialog_open());
    // Long after, still muted: the rest of the page load is.
    const auto later = guard.dialog_opened(t0 + 60s);
    EXPECT_EQ(later.action, Action::answer_dialog_at_once);
    EXPECT_FALSE(later.muted_now);
    // A new page load starts afresh.
    guard.page_committed();
    EXPECT_EQ(guard.dialog_opened(t0 + 61s).action, Action::show_dialog);
}

TEST(PageGuard, DialogsFarApartAreAllShown) {
    PageGuard guard;
    // Six dialogs, at 0, 6, 12 s and so on to 30 s: twice the number that mutes a page in a burst,
    // so the spacing decides and not the total.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(guard.dialog_opened(t0 + i * 6s).action, Action::show_dialog) << i;
        guard.dialog_closed();
    }
}

TEST(PageGuard, ACommandClosesTheOpenDialogAndDialogsBeforeItIsCarriedOutAreAnsweredAtOnce) {
    PageGuard guard;
    ASSERT_EQ(guard.dialog_opened(t0).action, Action::show_dialog);
    const auto before = guard.before_command();
    EXPECT_TRUE(before.close_dialog);
    EXPECT_FALSE(before.end_page);
    EXPECT_FALSE(guard.dialog_open());
    guard.command_sent(go, t0 + 1s);
    // This is just the second dialog of the page, too few for muting; it is answered at once
    // because the command sent at the same moment is still waiting.
    const auto next = guard.dialog_opened(t0 + 1s);
    EXPECT_EQ(next.action, Action::answer_dialog_at_once);
    EXPECT_EQ(next.redo, go);
    guard.load_event();  // the load started: the page's dialogs count as usual again
    EXPECT_EQ(guard.dialog_opened(t0 + 2s).action, Action::show_dialog);
}

TEST(PageGuard, APageLoopingOnDialogsAnsweredAtOnceIsEndedAndThePendingCommandRedone) {
    struct Case {
        const char* name;
        bool command;
    };
    for (const Case c : {Case{"while a command waits", true}, Case{"muted, no command", false}}) {
        SCOPED_TRACE(c.name);
        PageGuard guard;
        for (int i = 0; i < 3; ++i) guard.dialog_opened(t0), guard.dialog_closed();
        if (c.command) guard.command_sent(go, t0);
        PageGuard::Verdict v;
        int answered = 0;
        // The bound of 1000 merely stops the loop if the page is never ended. Dialogs come 1 ms
        // apart, so the 50th opens at 49 ms, when 49 have been answered.
        for (; answered < 1000; ++answered) {
            v = guard.dialog_opened(t0 + answered * 1ms);
            if (v.action != Action::answer_dialog_at_once) break;
        }
        EXPECT_EQ(v.action, Action::end_page);
        EXPECT_EQ(v.why, PageEnd::dialog_loop);
        // 49 answered at once within a second are borne; the 50th ends the page.
        EXPECT_EQ(answered, 49);
        EXPECT_EQ(v.redo, c.command ? std::optional<PaneCommand>(go) : std::nullopt);
    }
}

TEST(PageGuard, DialogsAnsweredAtOnceSlowlyNeverEndThePage) {
    PageGuard guard;
    for (int i = 0; i < 3; ++i) guard.dialog_opened(t0), guard.dialog_closed();
    // One dialog every 100 ms makes about ten a second, far from the 50 that end a page, and 200
    // of them show that the count does not pile up over 20 s.
    for (int i = 1; i <= 200; ++i) ASSERT_EQ(guard.dialog_opened(t0 + i * 100ms).action, Action::answer_dialog_at_once);
}
