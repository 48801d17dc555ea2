// A page's dialog over its pane, answered with the keys a user presses.
#include "browse/page_dialog.hpp"

#include <gtest/gtest.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <optional>

#include "support/ui_wait.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

struct Answer {
    bool confirmed;
    std::string text;
    bool operator==(const Answer&) const = default;
};

// A window with Esc as a shortcut of its own, as the main window's Stop.
class WindowWithEsc : public Gtk::Window {
public:
    int escapes = 0;

protected:
    bool on_key_press_event(GdkEventKey* e) override {
        if (e->keyval == GDK_KEY_Escape) return ++escapes, true;
        return Gtk::Window::on_key_press_event(e);
    }
};

// A window whose pane holds a text field standing in for the page, where the user works.
class PageDialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        overlay.add(page);
        overlay.add_overlay(dialog);
        window.add(overlay);
        window.set_default_size(500, 300);
        window.show_all();
        ASSERT_TRUE(wait_until([&] { return window.get_mapped(); }));
    }

    std::optional<Answer> open_and_press(DialogKind kind, unsigned key) {
        page.grab_focus();
        std::optional<Answer> answer;
        dialog.open(kind, "127.0.0.1", "the question", "suggested", [&](bool confirmed, const std::string& text) {
            answer = Answer{confirmed, text};
        });
        EXPECT_TRUE(dialog.is_open());
        if (kind == DialogKind::prompt) {
            EXPECT_EQ(window.get_focus(), &dialog.entry());  // the keys go to the dialog's field
            EXPECT_EQ(dialog.entry().get_text(), "suggested");
            dialog.entry().set_text("typed");
        } else {
            EXPECT_EQ(window.get_focus(), &dialog.ok_button());
        }
        press_key(dialog.entry(), key);
        pump_for(50);
        return answer;
    }

    WindowWithEsc window;
    Gtk::Overlay overlay;
    Gtk::Entry page;
    PageDialog dialog;
};

}  // namespace

TEST_F(PageDialogKeys, EnterAnswersOkAndEscAnswersCancel) {
    struct Case {
        const char* name;
        DialogKind kind;
        unsigned key;
        Answer expected;
    };
    const Case cases[] = {
        {"Enter in a prompt: OK with the typed text", DialogKind::prompt, GDK_KEY_Return, {true, "typed"}},
        {"Esc in a prompt: Cancel", DialogKind::prompt, GDK_KEY_Escape, {false, "typed"}},
        {"Enter in a confirm: OK", DialogKind::confirm, GDK_KEY_Return, {true, ""}},
        {"Esc in a confirm: Cancel", DialogKind::confirm, GDK_KEY_Escape, {false, ""}},
        {"Enter in an alert: Close", DialogKind::alert, GDK_KEY_Return, {true, ""}},
        {"Enter in leave this page: Leave", DialogKind::leave_page, GDK_KEY_Return, {true, ""}},
        {"Esc in leave this page: Stay", DialogKind::leave_page, GDK_KEY_Escape, {false, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = open_and_press(c.kind, c.key);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->confirmed, c.expected.confirmed);
        if (c.kind == DialogKind::prompt) {
            EXPECT_EQ(answer->text, c.expected.text);
        }
        EXPECT_FALSE(dialog.is_open());
        EXPECT_FALSE(dialog.get_visible());
    }
    EXPECT_EQ(window.escapes, 0);  // the dialog's Esc never reached the window's shortcut
    // With the dialog closed, Esc is the window's again.
    press_key(page, GDK_KEY_Escape);
    EXPECT_EQ(window.escapes, 1);
}

TEST_F(PageDialogKeys, AnsweredOnceEvenWhenClosedAfterwards) {
    int answers = 0;
    dialog.open(DialogKind::confirm, "", "q", "", [&](bool, const std::string&) { ++answers; });
    dialog.close();
    dialog.close();
    EXPECT_EQ(answers, 1);
}
