#pragma once
// A kept file (kept_file.hpp) read and written away from the window thread:
// a large file takes a moment to read and to flush, and one on a network
// folder that stopped answering may take for ever; the window answers all
// the while. The worker alone touches the file, one job at a time, in the
// order asked; a save asked while another save waits last in line takes its
// place, since it holds all of it and more.
//
//   KeptFileWorker worker(folder / "name.txt");
//   worker.save([bytes](KeptFile& file) -> KeptFileWorker::Reply {
//       const SaveResult r = file.save(bytes, ...);              // on the worker
//       return [r] { ... tell the user ... };                    // on the window thread
//   });
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "lists/kept_file.hpp"

namespace orvanta {

// The time by which the workers that share it stop waiting for their files
// when they go: a folder that stopped answering holds the program's end
// once, not once per file. The first worker to wait sets it, `limit` ahead.
class FilesDeadline {
public:
    using Clock = std::chrono::steady_clock;
    explicit FilesDeadline(Clock::duration limit = std::chrono::seconds(5)) : limit_(limit) {}
    Clock::time_point at();

private:
    std::mutex mutex_;
    Clock::duration limit_;
    std::optional<Clock::time_point> at_;
};

class KeptFileWorker {
public:
    // What a job hands back: run on the window thread (the default main
    // context), unless the worker is gone by then. Empty for nothing.
    using Reply = std::function<void()>;
    // Runs on the worker with the file. It must not touch what the window
    // thread owns: it takes copies, and hands back what it found.
    using Job = std::function<Reply(KeptFile& file)>;

    explicit KeptFileWorker(std::filesystem::path file,
                            std::shared_ptr<FilesDeadline> deadline = std::make_shared<FilesDeadline>());
    // Waits for the job under way and those still waiting, until the
    // deadline at most: what was asked before a close is kept. Their replies
    // are dropped. A job still under way then is left to the thread, which
    // the program's end takes down: a file it writes has no name before it
    // is whole, so nothing half written takes the old one's place.
    ~KeptFileWorker();
    KeptFileWorker(const KeptFileWorker&) = delete;
    KeptFileWorker& operator=(const KeptFileWorker&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // After every job asked before it.
    void read(Job job);
    // The same, but it takes the place of a save still waiting last in line.
    void save(Job job);

private:
    struct Shared;
    void add(Job job, bool is_save);
    void start_next();
    std::filesystem::path path_;
    std::shared_ptr<FilesDeadline> deadline_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace orvanta
