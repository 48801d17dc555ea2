#include "prices/board_memory.hpp"

#include <glib.h>

#include <system_error>
#include <thread>

#include "prices/recent_texts.hpp"

namespace orvanta {

// Both files as read on the reading thread, on their way to the window thread.
struct BoardMemory::Read {
    std::weak_ptr<BoardMemory*> to;
    std::function<void()> done;
    std::filesystem::path texts_path, open_path;
    RecentTextsFile texts, open;
};

BoardMemory::BoardMemory(const std::filesystem::path& folder)
    : texts_file_(folder / recent_texts_file_name), open_file_(folder / board_open_file_name) {}

BoardMemory::~BoardMemory() = default;

void BoardMemory::load(std::function<void()> done) {
    auto read = std::make_unique<Read>();
    read->to = self_;
    read->done = std::move(done);
    read->texts_path = texts_file_.path();
    read->open_path = open_file_.path();
    auto job = [read = std::move(read)]() mutable {
        read->texts = read_recent_texts(read->texts_path);
        read->open = read_recent_texts(read->open_path);
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) {
                auto& r = *static_cast<Read*>(data);
                if (const auto to = r.to.lock()) {
                    BoardMemory& memory = **to;
                    memory.texts_file_.remember(r.texts.read);
                    memory.open_file_.remember(r.open.read);
                    // The texts of this run, if any came before the file was read, come first.
                    std::vector<std::string> texts = r.texts.texts;
                    for (auto t = memory.texts_.rbegin(); t != memory.texts_.rend(); ++t)
                        texts = with_recent_text(texts, *t);
                    const bool changed = texts != r.texts.texts;
                    memory.texts_ = std::move(texts);
                    if (!r.open.texts.empty()) memory.open_at_close_ = r.open.texts.front();
                    memory.loaded_ = true;
                    if (changed) save_recent_texts(memory.texts_file_, memory.texts_);
                    if (r.done) r.done();
                }
                return G_SOURCE_REMOVE;
            },
            read.release(), [](gpointer data) { delete static_cast<Read*>(data); });
    };
    auto run = std::make_shared<decltype(job)>(std::move(job));
    try {
        std::thread([run] { (*run)(); }).detach();
    } catch (const std::system_error&) {
        (*run)();  // no thread to be had: read here
    }
}

std::optional<std::string> BoardMemory::remember(const std::string& text) {
    const std::vector<std::string> texts = with_recent_text(texts_, text);
    if (texts == texts_) return std::nullopt;
    texts_ = texts;
    if (!loaded_) return std::nullopt;  // saved once the file has been read: never over what is not read yet
    const SaveResult saved = save_recent_texts(texts_file_, texts_);
    if (saved.error) return saved.error->sentence("list of recent texts");
    return std::nullopt;
}

std::optional<std::string> BoardMemory::closing(const std::optional<std::string>& open_for) {
    if (!loaded_) return std::nullopt;
    if (open_for) remember(*open_for);
    if (open_for == open_at_close_) return std::nullopt;  // as the file says already
    const std::vector<std::string> texts = open_for ? std::vector<std::string>{*open_for} : std::vector<std::string>{};
    const SaveResult saved = save_recent_texts(open_file_, texts);
    if (saved.error) return saved.error->sentence("price board's state");
    return std::nullopt;
}

}  // namespace orvanta
