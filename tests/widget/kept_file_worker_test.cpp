// The worker that reads and writes a kept file away from the window thread:
// its jobs in order, a save waiting last in line replaced by a newer one,
// replies on the window thread and none after the worker is gone.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lists/kept_file_worker.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using orvanta::test::wait_until;

namespace {

// A gate the first job waits at, so that the others queue behind it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false, reached = false;
    void wait() {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    void wait_reached() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }
    void let_go() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

}  // namespace

TEST(KeptFileWorker, JobsRunInOrderOffTheWindowThreadAndANewerSaveReplacesOneWaitingLast) {
    test::TempFolder folder;
    const std::thread::id window = std::this_thread::get_id();
    Gate gate;
    std::vector<std::string> ran, replied;  // ran: the worker's alone until the replies say it is done
    KeptFileWorker worker(folder / "kept.txt");
    const auto job = [&](std::string name, bool wait) {
        return [&, name, wait](KeptFile& file) -> KeptFileWorker::Reply {
            EXPECT_NE(std::this_thread::get_id(), window) << name;
            EXPECT_EQ(file.path(), folder / "kept.txt");
            if (wait) gate.wait();
            ran.push_back(name);
            return [&, name] {
                EXPECT_EQ(std::this_thread::get_id(), window) << name;
                replied.push_back(name);
            };
        };
    };
    worker.read(job("read", true));
    gate.wait_reached();
    worker.save(job("save 1", false));
    worker.save(job("save 2", false));  // needless once save 3 is asked
    worker.save(job("save 3", false));
    worker.read(job("read again", false));
    worker.save(job("save 4", false));  // a read between: save 3 stays
    gate.let_go();
    ASSERT_TRUE(wait_until([&] { return !replied.empty() && replied.back() == "save 4"; }));
    const std::vector<std::string> expected = {"read", "save 3", "read again", "save 4"};
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(replied, expected);
}

TEST(KeptFileWorker, NoReplyComesAfterTheWorkerIsGoneThoughItsJobsAreDone) {
    test::TempFolder folder;
    int ran = 0, replied = 0;
    {
        KeptFileWorker worker(folder / "kept.txt");
        for (int k = 0; k < 3; ++k)
            worker.read([&](KeptFile&) -> KeptFileWorker::Reply {
                ++ran;
                return [&] { ++replied; };
            });
    }  // waits for them
    EXPECT_EQ(ran, 3);
    test::pump_for(100);
    EXPECT_EQ(replied, 0);
}
