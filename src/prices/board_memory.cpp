/*
 * Keeps the board's recent texts and the text it was last open for in two files, worked on by
 * KeptFileWorker jobs whose replies change the members. load starts both reads, and file_read
 * waits for the second before it merges the texts remembered meanwhile. Until then remember
 * changes memory only and closing does nothing. Trouble in reading is held for tell_read_problems,
 * while a failed save is told by its own reply.
 */
#include "prices/board_memory.hpp"

#include <utility>

namespace orvanta {

BoardMemory::BoardMemory(const std::filesystem::path& folder, std::shared_ptr<const SaveFileOps> ops,
                         const std::shared_ptr<FilesDeadline>& deadline)
    : ops_(std::move(ops)),
      texts_file_(folder / recent_texts_file_name, deadline),
      open_file_(folder / board_open_file_name, deadline) {}

void BoardMemory::load(std::function<void()> done) {
    loaded_done_ = std::move(done);
    // The outer function does the file work; the one it returns is the reply, and only there are
    // members changed.
    const auto read = [this](std::optional<std::vector<std::string>>& into, const char* what) {
        return [this, &into, what](KeptFile& file) -> KeptFileWorker::Reply {
            RecentTextsFile got = read_recent_texts(file.path());
            file.remember(got.read);
            // Never saved over unasked, and nobody is asked: said as a failed save is.
            std::optional<std::string> why;
            if (got.read.unread)
                why =
                    on_one_line("The " + std::string(what) + " could not be read" + (got.read.stamp ? " whole" : "") +
                                " from " + file.path().string() + ": " + *got.read.unread + "; it is not saved over.");
            return [this, &into, texts = std::move(got.texts), why = std::move(why)] {
                if (why) read_problems_.push_back(*why);
                into = texts;
                file_read();
            };
        };
    };
    texts_file_.read(read(texts_read_, "list of recent texts"));
    open_file_.read(read(open_read_, "price board's state"));
}

void BoardMemory::tell_read_problems() {
    // Without a handler the problems are kept for a later call.
    if (read_problems_.empty() || !on_not_saved) return;
    std::string all;
    for (const std::string& problem : read_problems_) all += (all.empty() ? "" : " ") + problem;
    read_problems_.clear();
    on_not_saved(all);
}

void BoardMemory::file_read() {
    // An empty list counts as read, so an empty file does not hold up the other.
    if (!texts_read_ || !open_read_) return;
    // The texts of this run, if any came before the file was read, come first.
    std::vector<std::string> texts = *texts_read_;
    // Taken from the back, so that the newest ends up first: d, c before the file's a, b gives d,
    // c, a, b.
    for (auto t = texts_.rbegin(); t != texts_.rend(); ++t) texts = with_recent_text(texts, *t);
    const bool changed = texts != *texts_read_;
    texts_ = std::move(texts);
    if (!open_read_->empty()) open_at_close_ = open_read_->front();
    texts_read_.reset();
    open_read_.reset();
    loaded_ = true;
    if (changed) save(texts_file_, texts_, "list of recent texts");
    // Taken out before the call, so it runs once, with loaded_ and texts_ already set.
    if (const auto done = std::exchange(loaded_done_, nullptr)) done();
}

void BoardMemory::save(KeptFileWorker& worker, std::vector<std::string> texts, const char* what) {
    // The job owns its texts, as texts_ may change before it runs; `what` stays a bare pointer, so
    // pass a literal.
    worker.save([this, ops = ops_, texts = std::move(texts), what](KeptFile& file) -> KeptFileWorker::Reply {
        const SaveResult saved = save_recent_texts(file, texts, *ops);
        if (!saved.error) return {};  // saved, or declined: what is there stays
        // Refused for what its reading found: said once, then.
        if (file.what_was_read().unread == saved.error->reason) return {};
        return [this, why = saved.error->sentence(what)] {
            if (on_not_saved) on_not_saved(why);
        };
    });
}

void BoardMemory::remember(const std::string& text) {
    std::vector<std::string> texts = with_recent_text(texts_, text);
    if (texts == texts_) return;
    texts_ = std::move(texts);
    if (loaded_) save(texts_file_, texts_, "list of recent texts");
}

void BoardMemory::closing(const std::optional<std::string>& open_for) {
    if (!loaded_) return;
    if (open_for) remember(*open_for);
    if (open_for == open_at_close_) return;  // as the file says already
    // An empty list stands for a closed board: file_read then leaves open_at_close_ unset.
    save(open_file_, open_for ? std::vector<std::string>{*open_for} : std::vector<std::string>{},
         "price board's state");
}

}  // namespace orvanta
