// What the window does at start for the start-up plan: panes that wait for a
// late web sandbox, and a message box about lists that cannot be saved.
#include <gtkmm/messagedialog.h>

#include <functional>
#include <string>

#include "support/main_window_fixture.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

MainWindowSetup fake_panes_setup(const std::filesystem::path& folder, std::shared_ptr<CallLog> log) {
    return window_setup(
        folder, test_catalogue(), [log](int i) { return std::make_unique<FakePaneWidget>(i, log); },
        [log] { return std::make_unique<FakePaneWidget>(99, log); });
}

// The visible message boxes and their texts.
std::vector<std::string> message_boxes() {
    std::vector<std::string> texts;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<Gtk::MessageDialog*>(w); box && box->get_visible())
            texts.push_back(box->property_text().get_value());
    return texts;
}

}  // namespace

TEST(StartUp, PanesWaitForALateSandboxWithTheWaitInTheStatusBar) {
    const TempFolder folder;
    auto log = std::make_shared<CallLog>();
    std::function<void()> later;
    auto setup = fake_panes_setup(folder, log);
    setup.defer_panes = [&later](std::function<void()> make_panes) {
        later = std::move(make_panes);
        return true;
    };
    Form1 window(std::move(setup));
    window.show();
    ASSERT_TRUE(wait_until([&] { return bool(later); })) << "the window never asked for its panes";
    pump_for(50);
    EXPECT_FALSE(window.panes_ready());
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(window.status_text(), "Waiting for the web sandbox to start\u2026");
    // The list page is there meanwhile.
    EXPECT_EQ(window.trade_wish_page.trade_list().entries(), std::vector<std::string>{""});

    later();  // the sandbox has answered
    EXPECT_TRUE(window.panes_ready());
    ASSERT_EQ(log->size(), 5u);
    EXPECT_EQ(log->front(), "pane0 navigate http://home.test/");
}

TEST(StartUp, ANoticeIsShownOnceTheWindowIsUpWithoutALoopOfItsOwn) {
    const TempFolder folder;
    auto setup = fake_panes_setup(folder, std::make_shared<CallLog>());
    setup.start_notice = "The lists cannot be saved to /x (cannot create /x: Read-only file system).";
    Form1 window(std::move(setup));
    EXPECT_TRUE(message_boxes().empty());  // not before the window shows
    window.show();
    ASSERT_TRUE(wait_until([] { return !message_boxes().empty(); }));
    EXPECT_EQ(message_boxes(),
              std::vector<std::string>{"The lists cannot be saved to /x (cannot create /x: Read-only file system)."});
    // The window goes on with its start while the box is open.
    EXPECT_TRUE(wait_until([&] { return window.panes_ready(); }));
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<Gtk::MessageDialog*>(w); box && box->get_visible())
            box->response(Gtk::RESPONSE_OK);
    EXPECT_TRUE(wait_until([] { return message_boxes().empty(); }));
}
