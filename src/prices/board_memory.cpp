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
    const auto read = [this](std::optional<std::vector<std::string>>& into) {
        return [this, &into](KeptFile& file) -> KeptFileWorker::Reply {
            RecentTextsFile got = read_recent_texts(file.path());
            file.remember(got.read);
            return [this, &into, texts = std::move(got.texts)] {
                into = texts;
                file_read();
            };
        };
    };
    texts_file_.read(read(texts_read_));
    open_file_.read(read(open_read_));
}

void BoardMemory::file_read() {
    if (!texts_read_ || !open_read_) return;
    // The texts of this run, if any came before the file was read, come first.
    std::vector<std::string> texts = *texts_read_;
    for (auto t = texts_.rbegin(); t != texts_.rend(); ++t) texts = with_recent_text(texts, *t);
    const bool changed = texts != *texts_read_;
    texts_ = std::move(texts);
    if (!open_read_->empty()) open_at_close_ = open_read_->front();
    texts_read_.reset();
    open_read_.reset();
    loaded_ = true;
    if (changed) save(texts_file_, texts_, "list of recent texts");
    if (const auto done = std::exchange(loaded_done_, nullptr)) done();
}

void BoardMemory::save(KeptFileWorker& worker, std::vector<std::string> texts, const char* what) {
    worker.save([this, ops = ops_, texts = std::move(texts), what](KeptFile& file) -> KeptFileWorker::Reply {
        const SaveResult saved = save_recent_texts(file, texts, *ops);
        if (!saved.error) return {};  // saved, or declined: what is there stays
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
    save(open_file_, open_for ? std::vector<std::string>{*open_for} : std::vector<std::string>{},
         "price board's state");
}

}  // namespace orvanta
