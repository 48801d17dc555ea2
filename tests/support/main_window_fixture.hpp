#pragma once
// A main window with recording panes in a temp folder, shown on screen.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window.hpp"
#include "webkit/webkit_pane.hpp"
#include "support/fake_pane_widget.hpp"
#include "support/http_server.hpp"
#include "support/temp_folder.hpp"
#include "support/test_catalogue.hpp"
#include "support/ui_wait.hpp"

namespace orvanta::test {

// What a test's main window is built from: its program folder, its
// catalogue and its panes; File, Close does nothing unless a test says.
inline MainWindowSetup window_setup(const std::filesystem::path& folder, SiteCatalogue catalogue,
                                    std::function<std::unique_ptr<PaneWidget>(int index)> make_pane,
                                    std::function<std::unique_ptr<PaneWidget>()> make_help_pane) {
    MainWindowSetup setup;
    setup.app_path = folder;
    setup.catalogue = std::move(catalogue);
    setup.make_pane = std::move(make_pane);
    setup.make_help_pane = std::move(make_help_pane);
    setup.quit = [] {};
    return setup;
}

// Real WebKit panes, the help window's too.
inline MainWindowSetup real_panes_setup(const std::filesystem::path& folder, SiteCatalogue catalogue) {
    return window_setup(
        folder, std::move(catalogue), [](int) { return std::make_unique<WebKitPane>(); },
        [] { return std::make_unique<WebKitPane>(); });
}

// The main window built from `setup` and shown, once its panes exist.
inline std::unique_ptr<Form1> show_main_window(MainWindowSetup setup) {
    auto window = std::make_unique<Form1>(std::move(setup));
    window->show();
    EXPECT_TRUE(wait_until([&] { return window->get_mapped() && window->panes_ready(); }));
    return window;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto setup = window_setup(
            folder, test_catalogue(),
            [this](int i) {
                auto p = std::make_unique<FakePaneWidget>(i, log);
                fakes[i] = p.get();
                return p;
            },
            [this] {
                auto p = std::make_unique<FakePaneWidget>(99, log);
                help_fake = p.get();
                return p;
            });
        setup.quit = [this] { ++quit_calls; };
        window = show_main_window(std::move(setup));
        pump_for(50);
    }
    void TearDown() override { window.reset(); }
    RecordingPane& pane(int i) { return fakes[i]->fake(); }
    void select_page(int page) { window->SSTab1.set_current_page(page); }

    TempFolder folder;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::array<FakePaneWidget*, pane_count> fakes{};
    FakePaneWidget* help_fake = nullptr;
    int quit_calls = 0;
    std::unique_ptr<Form1> window;
};

// Real WebKit panes in the real main window, their catalogue on a loopback
// server that answers with `pages`.
class RealPanesFixture : public ::testing::Test {
protected:
    explicit RealPanesFixture(HttpServer::Handler pages) : server(std::move(pages)) {}
    void SetUp() override { window = show_main_window(real_panes_setup(folder, catalogue_on(server.host()))); }
    void TearDown() override { window.reset(); }
    WebKitPane& pane(int k) { return dynamic_cast<WebKitPane&>(window->WebBrowser1(k)); }
    bool idle_at(int k, const std::string& url) { return !pane(k).load_progress() && pane(k).location_url() == url; }
    bool all_idle() {
        for (int k = 0; k < pane_count; ++k)
            if (pane(k).load_progress() || pane(k).location_url().empty()) return false;
        return true;
    }

    HttpServer server;
    TempFolder folder;
    std::unique_ptr<Form1> window;
};

}  // namespace orvanta::test
