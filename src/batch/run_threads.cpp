/*
 * Gives each run a worker and a counter thread and keeps them in one static list. Starting a
 * thread first clears away those that have ended; stopping flags the runs, then joins their
 * threads.
 */
#include "batch/run_threads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/count_photos_thread.h"
#include "batch/process_list_thread.h"
#include "batch/run.h"

namespace stampora {

namespace {

struct RunThread {
    std::shared_ptr<Run> Of;
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done = std::make_shared<std::atomic<bool>>(false);
};

// The threads of every run started, kept only so that the program can stop them as it ends.
class RunThreadList {
  public:
    ~RunThreadList() { StopAll(); }

    template <typename Body>
    void Start(const std::shared_ptr<Run>& run, Body body) {
        std::lock_guard lock(mutex_);
        JoinEnded();
        RunThread& entry = threads_.emplace_back(RunThread{run});
        // The lambda holds its own share of the run, so the reference given to body stays valid
        // until body returns.
        entry.Thread = std::thread([run, body, done = entry.Done] {
            body(*run);
            *done = true;
        });
    }

    void StopAll() {
        std::lock_guard lock(mutex_);
        // All runs are flagged before the first join, so that they wind down together rather than
        // one after another.
        for (auto& entry : threads_) {
            entry.Of->Stopping = true;
        }
        for (auto& entry : threads_) {
            entry.Thread.join();
        }
        threads_.clear();
    }

  private:
    void JoinEnded() {
        std::erase_if(threads_, [](RunThread& entry) {
            // Done is set after body returns, so the join below waits only for the thread's exit,
            // never for a photo.
            if (!*entry.Done) {
                return false;
            }
            entry.Thread.join();
            return true;
        });
    }

    std::mutex mutex_;
    std::list<RunThread> threads_;
};

RunThreadList& Threads() {
    static RunThreadList threads;
    return threads;
}

}  // namespace

void StartRunThreads(ThreadParams params) {
    const auto run = std::make_shared<Run>(std::move(params));
    Threads().Start(run, ProcessListThread);
    Threads().Start(run, CountPhotosThread);
}

void StopRunThreads() {
    Threads().StopAll();
}

}  // namespace stampora
