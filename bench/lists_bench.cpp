// The lists at full size on real widgets (needs a display): loading both
// files at start-up, SAVE, and ADD into a full list. Load runs at several
// sizes to show how it grows.
#include <benchmark/benchmark.h>
#include <gtkmm/main.h>
#include <gtkmm/notebook.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "ui/ui_style.hpp"
#include "lists/list_file.hpp"
#include "lists/list_order.hpp"
#include "lists/trade_wish_page.hpp"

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
};

// Start-up with both files of state.range(0) entries (0: no files), until
// the shown window is idle.
void BM_StartUpLoadsBothLists(benchmark::State& state) {
    Folder folder;
    if (state.range(0) > 0) write_both(folder.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<StartedWindow>(folder.path());
        state.ResumeTiming();
        w->page.load_lists();
        w->window.show_all();
        settle();
        state.PauseTiming();
        w.reset();
        settle();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StartUpLoadsBothLists)->Arg(0)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// load_lists() alone: both files into their list widgets.
void BM_LoadBothLists(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), static_cast<int>(state.range(0)));
    StartedWindow w(folder.path());
    for (auto _ : state) w.page.load_lists();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadBothLists)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadBothShuffledLists(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), static_cast<int>(state.range(0)), false);
    StartedWindow w(folder.path());
    for (auto _ : state) w.page.load_lists();
}
BENCHMARK(BM_LoadBothShuffledLists)->Arg(32767)->Unit(benchmark::kMillisecond);

// The first look at the page once both full lists are loaded.
void BM_FirstShowOfFullLists(benchmark::State& state) {
    Folder folder;
    write_both(folder.path(), orvanta::max_list_entries);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<StartedWindow>(folder.path());
        w->page.load_lists();
        w->window.show_all();
        settle();
        state.ResumeTiming();
        w->tabs.set_current_page(1);
        settle();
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
    w.page.load_lists();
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
    w.page.load_lists();
    w.window.show_all();
    w.tabs.set_current_page(1);
    settle();
    w.page.Text11.get_buffer()->set_text("mount reins no. 5");
    auto& list = w.page.trade_list();
    for (auto _ : state) {
        w.page.on_Command14_clicked();
        settle();
        state.PauseTiming();
        if (list.list_count() != orvanta::max_list_entries) state.SkipWithError("ADD did not add");
        const int at = orvanta::sorted_insert_position(
                           static_cast<std::size_t>(list.list_count()), [&](std::size_t i) { return list.list(int(i)); },
                           "mount reins no. 5") - 1;
        list.remove_item(at);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddIntoFullList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Gtk::Main kit(argc, argv);
    orvanta::install_ui_style();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
