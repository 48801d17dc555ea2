// The lists at full size on real widgets (needs a display): loading both
// files at start-up, SAVE, ADD into a full list, and the two large files
// that once froze the window. Load runs at several sizes to show how it grows.
#include <benchmark/benchmark.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <gtkmm/notebook.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "lists/list_file.hpp"
#include "lists/list_order.hpp"
#include "lists/trade_wish_page.hpp"
#include "ui/ui_style.hpp"

namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        std::string t = (fs::temp_directory_path() / "orvanta-bench-XXXXXX").string();
        path_ = ::mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// `n` entries of ordinary length; in list order, as SAVE writes them, or
// shuffled, as a hand-made file might be.
std::vector<std::string> entries(int n, bool in_list_order = true) {
    std::mt19937 random(1);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back((random() % 2 ? "Gold ore, stack " : "mount reins no. ") + std::to_string(random() % 1000000));
    if (in_list_order) orvanta::sort_list_entries(out);
    return out;
}

void write_both(const fs::path& folder, int n, bool in_list_order = true) {
    const std::string bytes = orvanta::list_file_bytes(entries(n, in_list_order));
    std::ofstream(folder / orvanta::trade_list_file_name, std::ios::binary) << bytes;
    std::ofstream(folder / orvanta::wish_list_file_name, std::ios::binary) << bytes;
}

void settle() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until `done()` holds; the loop waits for the reading
// threads' results between events.
template <class Pred>
void run_until(Pred done) {
    while (!done()) Gtk::Main::iteration(true);
}

// The window as start-up leaves it: the lists on a page that is not shown.
struct StartedWindow {
    Gtk::Window window;
    Gtk::Notebook tabs;
    Gtk::Label home{"home"};
    orvanta::TradeWishPage page;

    explicit StartedWindow(const fs::path& folder) : page(folder) {
        page.set_message_sink([](const std::string&) {});
        tabs.append_page(home, "Home");
        tabs.append_page(page, "Trade/Wish");
        window.add(tabs);
        window.set_default_size(895, 664);
    }
    void load() {
        page.load_lists();
        run_until([this] { return !page.loading(); });
        settle();
    }
    bool all_shown() { return page.trade_list().showing_all() && page.wish_list().showing_all(); }
};

// Start-up with both files of state.range(0) entries (0: no files), until
// both lists are in and the shown window is idle.
void BM_StartUpLoadsBothLists(benchmark::State& state) {
    Folder folder;
    if (state.range(0) > 0) write_both(folder.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<StartedWindow>(folder.path());
        state.ResumeTiming();
        w->window.show_all();
        w->load();
        state.PauseTiming();
        w.reset();
        settle();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StartUpLoadsBothLists)->Arg(0)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// load_lists() until both lists have their files' entries, on a new page
// each time (a page loads once).
void load_both(benchmark::State& state, const fs::path& folder) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<StartedWindow>(folder);
        state.ResumeTiming();
        w->load();
        state.PauseTiming();
        w.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_LoadBothLists(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), static_cast<int>(state.range(0)));
    load_both(state, folder.path());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadBothLists)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadBothShuffledLists(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), static_cast<int>(state.range(0)), false);
    load_both(state, folder.path());
}
BENCHMARK(BM_LoadBothShuffledLists)->Arg(32767)->Unit(benchmark::kMillisecond);

// The first look at the page once both full lists are loaded, until every
// row is in the views.
void BM_FirstShowOfFullLists(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), orvanta::max_list_entries);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<StartedWindow>(folder.path());
        w->window.show_all();
        w->load();
        state.ResumeTiming();
        w->tabs.set_current_page(1);
        run_until([&] { return w->all_shown(); });
        state.PauseTiming();
        w.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstShowOfFullLists)->Unit(benchmark::kMillisecond);

void BM_SaveFullList(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), orvanta::max_list_entries);
    StartedWindow w(folder.path());
    w.load();
    for (auto _ : state) w.page.on_Command25_clicked();
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(fs::file_size(folder.path() / orvanta::trade_list_file_name)));
}
BENCHMARK(BM_SaveFullList)->Unit(benchmark::kMillisecond);

// ADD of the 32,767th entry into a shown list; the entry is taken out again
// untimed.
void BM_AddIntoFullList(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), orvanta::max_list_entries - 1);
    StartedWindow w(folder.path());
    w.window.show_all();
    w.load();
    w.tabs.set_current_page(1);
    run_until([&] { return w.all_shown(); });
    w.page.Text11.get_buffer()->set_text("mount reins no. 5");
    auto& list = w.page.trade_list();
    for (auto _ : state) {
        w.page.on_Command14_clicked();
        settle();
        state.PauseTiming();
        if (list.list_count() != orvanta::max_list_entries) state.SkipWithError("ADD did not add");
        const int at = orvanta::sorted_insert_position(
                           static_cast<std::size_t>(list.list_count()),
                           [&](std::size_t i) { return list.list(int(i)); }, "mount reins no. 5") -
                       1;
        list.remove_item(at);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddIntoFullList)->Unit(benchmark::kMicrosecond);

// The two large files as file3.dtt, with the Trade/Wish page on screen:
// 0, one quoted line of 50 MB; 1, 100 MB of short entries (3.86 M) in no
// order. Counters: seconds until the list has the file's entries (in_s) and
// until the view has every row (shown_s); the longest the window went
// without handling an event meanwhile (stall_ms, from a 5 ms tick).
void BM_LargeFile(benchmark::State& state) {
    Folder folder;
    {
        std::ofstream out(folder.path() / orvanta::trade_list_file_name, std::ios::binary);
        if (state.range(0) == 0) {
            out << '"';
            for (int i = 0; i < 50 * 1024 * 1024 / 9; ++i) out << "gold ore ";
            out << "\"\r\n";
        } else {
            std::mt19937 random(1);
            std::string bytes;
            while (bytes.size() < 100'000'000) {
                bytes += random() % 2 ? "\"Gold ore, stack " : "\"mount reins no. ";
                bytes += std::to_string(random() % 1000000) + "\"\r\n";
            }
            out << bytes;
        }
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto w = std::make_unique<StartedWindow>(folder.path());
        w->window.show_all();
        w->tabs.set_current_page(1);
        settle();
        auto last_tick = Clock::now();
        double stall = 0;
        auto tick = Glib::signal_timeout().connect(
            [&] {
                const auto now = Clock::now();
                stall = std::max(stall, std::chrono::duration<double, std::milli>(now - last_tick).count() - 5);
                last_tick = now;
                return true;
            },
            5, Glib::PRIORITY_HIGH);
        const auto start = Clock::now();
        w->page.load_lists();
        run_until([&] { return !w->page.loading(); });
        const auto in = Clock::now();
        run_until([&] { return w->all_shown(); });
        const auto shown = Clock::now();
        tick.disconnect();
        state.counters["in_s"] = std::chrono::duration<double>(in - start).count();
        state.counters["shown_s"] = std::chrono::duration<double>(shown - start).count();
        state.counters["stall_ms"] = stall;
        state.counters["entries"] = w->page.trade_list().list_count();
        state.PauseTiming();
        w.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LargeFile)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Gtk::Main kit(argc, argv);
    orvanta::install_ui_style();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
