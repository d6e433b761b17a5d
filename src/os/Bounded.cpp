/*
 * Runs a call on a detached thread while the caller sleeps on a condition variable, woken by each
 * counted step and by the end. Both sides hold the state by shared pointer, so a thread given up
 * on can still write to it.
 */
#include "os/Bounded.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace os {

bool waitWhileAnswering(std::function<void(const std::function<void()>& answered)> work,
                        std::chrono::milliseconds patience) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned long steps = 0;
        bool ended = false;
    };
    const auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work] {
            work([&shared] {
                {
                    const std::lock_guard lock(shared->mutex);
                    ++shared->steps;
                }
                shared->changed.notify_one();
            });
            {
                const std::lock_guard lock(shared->mutex);
                shared->ended = true;
            }
            shared->changed.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        work([] {});  // no thread to be had: the call itself, as it waits
        return true;
    }
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // Each pass starts the patience anew: with 3000 ms, steps at 2 s and 4 s keep the wait
        // going, and silence until 7 s ends it.
        const unsigned long seen = shared->steps;
        if (!shared->changed.wait_for(lock, patience, [&] { return shared->ended || shared->steps != seen; }))
            return false;
        if (shared->ended) return true;
    }
}

}  // namespace os
