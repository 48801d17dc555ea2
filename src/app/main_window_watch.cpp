// Form1's part in watching prices: the running watch, its window, and what
// a notification's click brings up.
#include "app/main_window.hpp"
#include "prices/watch_file.hpp"
#include "prices/watch_reading.hpp"

namespace orvanta {

void Form1::build_watch() {
    PriceWatchSetup watch;
    watch.file = (setup_.list_folder.empty() ? setup_.app_path : setup_.list_folder) / watch_file_name;
    for (int shop = 1; shop <= 4; ++shop) watch.shop_captions[shop - 1] = tab_caption(shop);
    // A check's page is laid out at the size of the panes on screen.
    if (setup_.make_check_pane)
        watch.make_check_pane = [this](PaneWidget* partner) {
            auto pane = setup_.make_check_pane(partner);
            if (pane) pane->widget().set_size_request(pane_size_px_.width, pane_size_px_.height);
            return pane;
        };
    watch.notify = setup_.notify;
    watch.tell = [this](const std::string& text) {
        if (const auto shown = status_line_.quiet_note(text)) status_panel1_.set_text(*shown);
    };
    watch.files_deadline = files_deadline_;
    price_watch_ = std::make_unique<PriceWatch>(std::move(watch));
    // Nothing of the watch outlives the main window: its window goes with
    // it, and nothing is checked until it is back (a help window may keep
    // the program running meanwhile).
    signal_hide().connect([this] {
        if (watch_window_) watch_window_->hide();
        price_watch_->pause();
    });
    signal_show().connect([this] { price_watch_->resume(); });

    // The price board's way in: a line's price watched, the window opened,
    // and its lines marked where their watched price changed unseen.
    price_board_.on_watch = [this](const BoardLine& line) {
        const int shop = line.shop + 1;
        if (shop < 1 || shop > 4 || !panes_[shop]) return;
        const auto made = watch_of_line(line, shop, panes_[shop]->location_url(), price_board_.text());
        if (!made) return;
        price_watch_->watch(made->first, made->second);
        status_panel1_.set_text(status_line_.note("Watching " + tab_caption(shop) + ": " + made->first.row + ", " +
                                                  made->first.amount + " (" + made->second.text +
                                                  "); Watched prices shows it"));
    };
    price_board_.on_watched_prices = [this] { open_watch_window(); };
    price_board_.line_mark = [this](const BoardLine& line) {
        return line.currency ? price_watch_->watching().mark_for(line.shop + 1, line.row_text, line.amount,
                                                                 currency_code(*line.currency))
                             : Direction::none;
    };
    price_watch_->signal_changed().connect([this] { price_board_.show_marks(); });
}

void Form1::open_watch_window() {
    if (!watch_window_) {
        watch_window_ = std::make_unique<WatchWindow>(*price_watch_, [this](int shop, const std::string& address) {
            if (shop < 1 || shop > 4 || !panes_[shop]) return;
            SSTab1.set_current_page(shop);
            panes_[shop]->navigate(address);
            present();
        });
        watch_window_->set_transient_for(*this);
    }
    watch_window_->present();
}

void Form1::show_shop(int shop) {
    present();
    if (shop >= 1 && shop <= 4) SSTab1.set_current_page(shop);
}

}  // namespace orvanta
