/*
 * Passes reads and saves of the watch file to a worker as jobs. Each job does its work on the
 * KeptFile, puts the outcome in a shared object and returns a reply that hands this object to
 * `done`. Running out of memory becomes an ordinary outcome with a reason, not an exception that
 * leaves the job.
 */
#include "prices/watch_keeper.hpp"

#include <memory>
#include <new>

namespace orvanta {

void WatchKeeper::read(std::function<void(WatchFileContents)> done) {
    worker_.read([done = std::move(done)](KeptFile& file) -> KeptFileWorker::Reply {
        auto contents = std::make_shared<WatchFileContents>();
        try {
            *contents = read_watch_file(file);
        } catch (const std::bad_alloc&) {
            contents->unread = "there was not memory enough to read it";
            // Remembered as well as returned, so that a later save finds the reason in
            // what_was_read().
            file.remember({std::nullopt, contents->unread});
        }
        return [done, contents] { done(std::move(*contents)); };
    });
}

void WatchKeeper::save(int check_minutes, std::vector<Watch> watches, std::function<void(Saved)> done) {
    // Held by pointer because save_watch_file trims the vector in place, while what a lambda
    // captures by value is const inside it.
    worker_.save([check_minutes, watches = std::make_shared<std::vector<Watch>>(std::move(watches)),
                  done = std::move(done)](KeptFile& kept) -> KeptFileWorker::Reply {
        std::vector<std::size_t> before;
        for (const Watch& w : *watches) before.push_back(w.history.size());
        auto saved = std::make_shared<Saved>();
        try {
            saved->result = save_watch_file(kept, check_minutes, *watches);
        } catch (const std::bad_alloc&) {
            saved->result = {SaveResult::Outcome::failed, SaveError{kept.path(), "not memory enough"}};
        }
        const std::string file = kept.path().string();
        if (saved->result.outcome == SaveResult::Outcome::declined) {
            const auto& unread = kept.what_was_read().unread;
            saved->not_saved = kept.next_step() == SaveStep::ask_part_read && unread
                                   ? "The watched prices are not saved: " + file + " could not be read whole (" +
                                         *unread + "), and saving them would lose what was not read."
                                   : "The watched prices are not saved: " + file +
                                         " has changed since the program read it, and saving them would lose that.";
        } else if (saved->result.error) {
            saved->not_saved = saved->result.error->sentence("watched prices");
            saved->failed_as_read = kept.what_was_read().unread == saved->result.error->reason;
        }
        // Watches are removed only from the back, so index i is still the same watch as in
        // `before`. A history of 5000 checks that comes back with 4990 is listed with 10; a watch
        // removed whole is not listed.
        for (std::size_t i = 0; i < watches->size(); ++i)
            if ((*watches)[i].history.size() < before[i])
                saved->dropped.emplace_back((*watches)[i].id, before[i] - (*watches)[i].history.size());
        return [done, saved] { done(std::move(*saved)); };
    });
}

}  // namespace orvanta
