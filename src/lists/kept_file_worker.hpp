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
#include <filesystem>
#include <functional>
#include <memory>

#include "lists/kept_file.hpp"

namespace orvanta {

class KeptFileWorker {
public:
    // What a job hands back: run on the window thread (the default main
    // context), unless the worker is gone by then. Empty for nothing.
    using Reply = std::function<void()>;
    // Runs on the worker with the file. It must not touch what the window
    // thread owns: it takes copies, and hands back what it found.
    using Job = std::function<Reply(KeptFile& file)>;

    explicit KeptFileWorker(std::filesystem::path file);
    // Waits for the job under way and those still waiting, for a few
    // seconds at most: what was asked before a close is kept. Their replies
    // are dropped.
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
    std::shared_ptr<Shared> shared_;
};

}  // namespace orvanta
