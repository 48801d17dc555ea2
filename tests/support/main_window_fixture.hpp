#pragma once
// A main window with recording panes in a temp folder, shown on screen.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "app/main_window.hpp"
#include "support/fake_pane_widget.hpp"
#include "support/ui_wait.hpp"

namespace orvanta::test {

// A fresh folder named after the running test, for the program's folder.
inline std::filesystem::path test_folder(const std::string& prefix) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (prefix + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}

// The main window built from `setup` and shown, once its panes exist.
inline std::unique_ptr<Form1> show_main_window(MainWindowSetup setup) {
    auto window = std::make_unique<Form1>(std::move(setup));
    window->show();
    EXPECT_TRUE(wait_until([&] { return window->get_mapped() && window->panes_ready(); }));
    return window;
}

inline SiteCatalogue test_catalogue() {
    return make_catalogue({"http://home.test/", "sv.test", "eg.test", "mss.test", "bro.test", "http://track.test/x"});
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test_folder("orvanta-ui-");
        MainWindowSetup setup;
        setup.app_path = folder;
        setup.catalogue = test_catalogue();
        setup.make_pane = [this](int i) {
            auto p = std::make_unique<FakePaneWidget>(i, log);
            fakes[i] = p.get();
            return p;
        };
        setup.make_help_pane = [this] {
            auto p = std::make_unique<FakePaneWidget>(99, log);
            help_fake = p.get();
            return p;
        };
        setup.quit = [this] { ++quit_calls; };
        window = show_main_window(std::move(setup));
        pump_for(50);
    }
    void TearDown() override {
        window.reset();
        std::filesystem::remove_all(folder);
    }
    RecordingPane& pane(int i) { return fakes[i]->fake(); }
    void select_page(int page) { window->SSTab1.set_current_page(page); }

    std::filesystem::path folder;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::array<FakePaneWidget*, pane_count> fakes{};
    FakePaneWidget* help_fake = nullptr;
    int quit_calls = 0;
    std::unique_ptr<Form1> window;
};

}  // namespace orvanta::test
