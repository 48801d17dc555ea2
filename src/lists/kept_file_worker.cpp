#include "lists/kept_file_worker.hpp"

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace orvanta {

// What the window thread and the worker share; the worker holds it as long
// as it runs, so a job that hangs outlives the KeptFileWorker safely.
struct KeptFileWorker::Shared {
    explicit Shared(std::filesystem::path path) : file(std::move(path)) {}
    struct Waiting {
        Job job;
        bool is_save;
    };
    std::mutex mutex;
    std::condition_variable idle;
    KeptFile file;  // the worker's alone
    bool busy = false;
    std::deque<Waiting> waiting;
    bool gone = false;  // window thread only: replies are dropped
};

FilesDeadline::Clock::time_point FilesDeadline::at() {
    std::lock_guard lock(mutex_);
    if (!at_) at_ = Clock::now() + limit_;
    return *at_;
}

KeptFileWorker::KeptFileWorker(std::filesystem::path file, std::shared_ptr<FilesDeadline> deadline)
    : path_(file), deadline_(std::move(deadline)), shared_(std::make_shared<Shared>(std::move(file))) {}

KeptFileWorker::~KeptFileWorker() {
    shared_->gone = true;
    std::unique_lock lock(shared_->mutex);
    if (!shared_->busy && shared_->waiting.empty()) return;  // nothing to wait for: the deadline is not begun
    shared_->idle.wait_until(lock, deadline_->at(), [&] { return !shared_->busy && shared_->waiting.empty(); });
}

void KeptFileWorker::read(Job job) { add(std::move(job), false); }
void KeptFileWorker::save(Job job) { add(std::move(job), true); }

void KeptFileWorker::add(Job job, bool is_save) {
    {
        std::lock_guard lock(shared_->mutex);
        if (is_save && !shared_->waiting.empty() && shared_->waiting.back().is_save)
            shared_->waiting.back().job = std::move(job);
        else
            shared_->waiting.push_back({std::move(job), is_save});
    }
    start_next();
}

void KeptFileWorker::start_next() {
    Job job;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->busy || shared_->waiting.empty()) return;
        job = std::move(shared_->waiting.front().job);
        shared_->waiting.pop_front();
        shared_->busy = true;
    }
    // A reply goes to the window thread, where it runs unless the worker is gone.
    struct Delivery {
        std::shared_ptr<Shared> shared;
        Reply reply;
    };
    const auto deliver = [](std::shared_ptr<Shared> shared, Reply reply) {
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) {
                auto& d = *static_cast<Delivery*>(data);
                if (!d.shared->gone) d.reply();
                return G_SOURCE_REMOVE;
            },
            new Delivery{std::move(shared), std::move(reply)},
            [](gpointer data) { delete static_cast<Delivery*>(data); });
    };
    // The worker goes on with what was asked meanwhile, then ends.
    auto work = [s = shared_, job = std::move(job), deliver]() mutable {
        for (;;) {
            if (Reply reply = job(s->file)) deliver(s, std::move(reply));
            std::lock_guard lock(s->mutex);
            if (s->waiting.empty()) {
                s->busy = false;
                s->idle.notify_all();
                return;
            }
            job = std::move(s->waiting.front().job);
            s->waiting.pop_front();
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
