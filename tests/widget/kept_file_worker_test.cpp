// The worker that reads and writes a kept file away from the window thread:
// its jobs in order, a save waiting last in line replaced by a newer one,
// replies on the window thread and none after the worker is gone, and one
// deadline for all the workers that go together.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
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

// Six files on a folder that stopped answering hold the end for one
// deadline in all, not one each: 3 s of waits one after another.
TEST(KeptFileWorker, WorkersThatGoTogetherWaitForOneDeadlineInAll) {
    test::TempFolder folder;
    const auto deadline = std::make_shared<FilesDeadline>(std::chrono::milliseconds(500));
    const auto gate = std::make_shared<Gate>();  // the jobs' threads outlive the test's frame
    const auto started = std::make_shared<std::atomic<int>>(0);
    std::vector<std::unique_ptr<KeptFileWorker>> workers;
    for (int k = 0; k < 6; ++k) {
        workers.push_back(std::make_unique<KeptFileWorker>(folder / ("kept" + std::to_string(k)), deadline));
        workers.back()->save([gate, started](KeptFile&) -> KeptFileWorker::Reply {
            ++*started;
            gate->wait();
            return {};
        });
    }
    ASSERT_TRUE(wait_until([&] { return *started == 6; }));
    const auto before = std::chrono::steady_clock::now();
    workers.clear();
    const auto waited = std::chrono::steady_clock::now() - before;
    gate->let_go();
    EXPECT_GE(waited, std::chrono::milliseconds(500));  // each waited for its job as long as the deadline let it
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

// The deadline begins when the first of them waits for a job, however long
// the program ran before: a save under way at the end is waited for.
TEST(KeptFileWorker, TheDeadlineBeginsAtTheFirstWaitForAJob) {
    test::TempFolder folder;
    const auto limit = std::chrono::milliseconds(1000);
    const auto deadline = std::make_shared<FilesDeadline>(limit);
    const auto made = std::chrono::steady_clock::now();
    const auto saved = std::make_shared<std::atomic<bool>>(false);
    {
        KeptFileWorker worker(folder / "kept.txt", deadline);
        { KeptFileWorker idle(folder / "idle.txt", deadline); }  // gone with nothing to wait for
        std::this_thread::sleep_until(made + limit + std::chrono::milliseconds(100));
        worker.save([saved](KeptFile&) -> KeptFileWorker::Reply {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a slow disk's flush
            *saved = true;
            return {};
        });
    }
    EXPECT_TRUE(*saved);
}
