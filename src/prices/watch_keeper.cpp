#include "prices/watch_keeper.hpp"

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace orvanta {

namespace {

// Hands `deliver` to the window thread.
void on_window_thread(std::function<void()> deliver) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(deliver)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

// What the window thread and the worker share. The file is touched by one
// worker at a time, never by the window thread.
struct WatchKeeper::Shared {
    explicit Shared(std::filesystem::path path) : file(std::move(path)) {}
    std::mutex mutex;
    std::condition_variable idle;
    KeptFile file;
    bool busy = false;
    std::optional<std::function<void()>> waiting;  // the next job
    bool gone = false;                             // window thread only: the keeper is no more
};

WatchKeeper::WatchKeeper(std::filesystem::path file)
    : path_(file), shared_(std::make_shared<Shared>(std::move(file))) {}

WatchKeeper::~WatchKeeper() {
    shared_->gone = true;
    std::unique_lock lock(shared_->mutex);
    shared_->idle.wait_for(lock, std::chrono::seconds(5),
                           [&] { return !shared_->busy && !shared_->waiting.has_value(); });
}

void WatchKeeper::read(std::function<void(WatchFileContents)> done) {
    const std::weak_ptr<Shared> weak = shared_;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->waiting = [weak, done = std::move(done)] {
            const auto s = weak.lock();
            if (!s) return;
            auto contents = std::make_shared<WatchFileContents>();
            try {
                *contents = read_watch_file(s->file);
            } catch (const std::bad_alloc&) {
                contents->unread = "there was not memory enough to read it";
                s->file.remember({std::nullopt, contents->unread});
            }
            on_window_thread([weak, done, contents] {
                if (const auto s = weak.lock(); s && !s->gone) done(std::move(*contents));
            });
        };
    }
    start_next();
}

void WatchKeeper::save(int check_minutes, std::vector<Watch> watches, std::function<void(Saved)> done) {
    const std::weak_ptr<Shared> weak = shared_;
    {
        std::lock_guard lock(shared_->mutex);
        // A newer save makes one still waiting needless: it holds all of it and more.
        shared_->waiting = [weak, check_minutes, watches = std::make_shared<std::vector<Watch>>(std::move(watches)),
                            done = std::move(done)] {
            const auto s = weak.lock();
            if (!s) return;
            std::vector<std::size_t> before;
            for (const Watch& w : *watches) before.push_back(w.history.size());
            auto saved = std::make_shared<Saved>();
            try {
                saved->result = save_watch_file(s->file, check_minutes, *watches);
            } catch (const std::bad_alloc&) {
                saved->result = {SaveResult::Outcome::failed, SaveError{s->file.path(), "not memory enough"}};
            }
            const std::string file = s->file.path().string();
            if (saved->result.outcome == SaveResult::Outcome::declined) {
                const auto& unread = s->file.what_was_read().unread;
                saved->not_saved = s->file.next_step() == SaveStep::ask_part_read && unread
                                       ? "The watched prices are not saved: " + file + " could not be read whole (" +
                                             *unread + "), and saving them would lose what was not read."
                                       : "The watched prices are not saved: " + file +
                                             " has changed since the program read it, and saving them would lose that.";
            } else if (saved->result.error) {
                saved->not_saved = "The watched prices could not be saved to " + saved->result.error->file.string() +
                                   ": " + saved->result.error->reason + ".";
            }
            for (std::size_t i = 0; i < watches->size(); ++i)
                if ((*watches)[i].history.size() < before[i])
                    saved->dropped.emplace_back((*watches)[i].id, before[i] - (*watches)[i].history.size());
            on_window_thread([weak, done, saved] {
                if (const auto s = weak.lock(); s && !s->gone) done(std::move(*saved));
            });
        };
    }
    start_next();
}

void WatchKeeper::start_next() {
    std::function<void()> job;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->busy || !shared_->waiting) return;
        job = std::move(*shared_->waiting);
        shared_->waiting.reset();
        shared_->busy = true;
    }
    // The worker goes on with what was asked meanwhile, then ends.
    auto work = [s = shared_, job = std::move(job)]() mutable {
        for (;;) {
            job();
            std::lock_guard lock(s->mutex);
            if (!s->waiting) {
                s->busy = false;
                s->idle.notify_all();
                return;
            }
            job = std::move(*s->waiting);
            s->waiting.reset();
        }
    };
    auto run = std::make_shared<decltype(work)>(std::move(work));
    try {
        std::thread([run] { (*run)(); }).detach();
    } catch (const std::system_error&) {
        (*run)();  // no thread to be had: done here, the window waits this once
    }
}

}  // namespace orvanta
