#pragma once
// The watch while the program runs: the rules (Watching) carried out with a
// timer, one hidden check page at a time, the watch file kept on a thread
// of its own, and the desktop's notifications. It lives as long as the main
// window: nothing is checked once the window has closed.
#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "browse/pane_rules.hpp"
#include "browse/pane_widget.hpp"
#include "prices/page_check.hpp"
#include "prices/watch.hpp"
#include "prices/watch_keeper.hpp"

namespace orvanta {

struct PriceWatchSetup {
    std::filesystem::path file;  // the watch file
    std::array<std::string, 4> shop_captions;
    // A pane for one check's page; with `partner`, in that pane's web
    // process, else with one of its own.
    std::function<std::unique_ptr<PaneWidget>(PaneWidget* partner)> make_check_pane;
    // Sends a desktop notification; false where there is nobody to tell it
    // to (the program runs without a session bus).
    std::function<bool(const WatchNotice& notice)> notify;
    // One line for the status bar.
    std::function<void(const std::string& text)> tell;
    std::chrono::milliseconds check_limit = Watching::check_limit;
    // How long the round's web process may take to answer before its next
    // check, which then gets a new one (a test's own, shorter).
    std::chrono::milliseconds answer_limit = PaneRules::hang_after;
    // How long the watch file's last save may hold the program's end, with other files'.
    std::shared_ptr<FilesDeadline> files_deadline = std::make_shared<FilesDeadline>();
};

class PriceWatch {
public:
    explicit PriceWatch(PriceWatchSetup setup);
    ~PriceWatch();
    PriceWatch(const PriceWatch&) = delete;
    PriceWatch& operator=(const PriceWatch&) = delete;

    // The user's commands.
    std::uint64_t watch(const WatchTarget& target, const WatchPrice& price);
    void remove(std::uint64_t id);
    void set_below(std::uint64_t id, std::optional<WatchPrice> below);
    void set_check_minutes(int minutes);
    void check_now();
    void seen();  // the user has seen the watched-prices window
    // Nothing is checked while the main window is closed: a round under way
    // stops where it is; with the window back, rounds go on as before.
    void pause();
    void resume();

    const Watching& watching() const { return watching_; }
    // The tab caption of shop page 1..4.
    std::string shop_caption(int shop) const { return shop >= 1 && shop <= 4 ? setup_.shop_captions[shop - 1] : ""; }
    bool file_read() const { return file_read_; }
    // Why the watches are not kept in their file, while they are not.
    const std::optional<std::string>& keeping_problem() const { return problem_; }
    // The check page under way, if any (for tests).
    const PageCheck* check() const { return check_.get(); }
    // The watches' lines and marks are to be shown anew.
    sigc::signal<void()>& signal_changed() { return changed_; }

private:
    void carry_out(Watching::Step step);
    void arm_timer();
    void begin_check(Watching::PageLoad load);
    void start_check(Watching::PageLoad load);
    void end_round_process();
    void save();
    void tell_once(const std::string& text);

    PriceWatchSetup setup_;
    Watching watching_;
    WatchKeeper keeper_;
    std::unique_ptr<PageCheck> check_;
    bool check_read_page_ = false;  // the check under way has read its page
    // The round's web process, none of the panes': held by a page of its
    // own (about:blank) while the round's checks come and go in it, each in
    // a view of its own, and ended with the round. A check that fails (its
    // page did not load, hung, or ended the process) ends it too, and so
    // does a process that does not answer before the next check (the last
    // page's unload handlers loop): the next check gets a new one, so that
    // no page spoils the checks after it.
    std::unique_ptr<PaneWidget> round_process_;
    bool round_process_failed_ = false;
    std::optional<Watching::PageLoad> waiting_load_;  // until the round's process has answered
    sigc::connection asking_, no_answer_;
    unsigned asked_ = 0;  // the question for waiting_load_
    sigc::connection timer_;
    sigc::signal<void()> changed_;
    bool file_read_ = false;
    bool paused_ = false;
    bool save_pending_ = false;  // asked for before the file was read
    bool told_no_desktop_ = false;
    bool read_in_part_ = false;  // the file was read only in part: it is not written over
    std::optional<std::string> problem_;
    std::string last_told_;
};

}  // namespace orvanta
