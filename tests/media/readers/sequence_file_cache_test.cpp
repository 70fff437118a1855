/*
 * Checks that threads missing the same sequence key share one folder listing, and that a slow
 * listing blocks no other key. MissTogether starts the workers, each of which calls FindOrList
 * with the same key and lister and records an Outcome. The listers wait on a Signal to hold a
 * listing open while other threads arrive. Results are read only after the threads are joined, so
 * the outcomes need no lock.
 */
#include "media/readers/sequence_file_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Files = std::vector<std::string>;

const Files kPlate = {"/show/plate.1001.exr", "/show/plate.1002.exr", "/show/plate.1003.exr"};

// A flag threads can wait on for a bounded time, so a fault shows as a
// failed expectation rather than a hung test.
class Signal {
public:
    void Raise() {
        {
            // Set under the lock so that a waiter which has just found the flag down can't miss
            // the notification.
            std::lock_guard<std::mutex> lock(mutex_);
            raised_ = true;
        }
        raised_cv_.notify_all();
    }
    bool WaitRaised() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns the flag's value, so false means ten seconds passed without a Raise. The flag
        // stays up, so a late waiter returns at once.
        return raised_cv_.wait_for(lock, 10s, [&] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable raised_cv_;
    bool raised_ = false;
};

// What each of the workers got back from the cache: a list, or an exception.
struct Outcome {
    // Stays unset when the call threw, which keeps a failure apart from an empty list.
    std::optional<Files> files;
    bool threw = false;
};

// Like the decode workers meeting a new sequence: `count` threads miss the
// same key at once, each with the same lister.
std::vector<Outcome> MissTogether(SequenceListingCache& cache, int count, Signal& all_arrived,
                                  const std::function<Files()>& list) {
    // Sized before any thread starts: each worker writes to its own element, and the vector must
    // not reallocate under them.
    std::vector<Outcome> outcomes(static_cast<std::size_t>(count));
    std::atomic<int> arrived{0};
    std::vector<std::thread> workers;
    for (auto& outcome : outcomes) {
        workers.emplace_back([&] {
            // fetch_add returns the count before this worker, so with 12 workers the one that sees
            // 11 raises the signal.
            if (arrived.fetch_add(1) + 1 == count) all_arrived.Raise();
            try {
                // Listers passed in here may throw only std::runtime_error; another type would
                // leave the thread function and end the program.
                outcome.files = cache.FindOrList("/show/plate.1001.exr", list);
            } catch (const std::runtime_error&) {
                outcome.threw = true;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    return outcomes;
}

TEST(SequenceListingCache, ManyMissesOfOneKeyListTheFolderOnce) {
    SequenceListingCache cache;
    Signal all_arrived;
    std::atomic<int> listings{0};
    // A plain bool is enough: only the first listing writes it, and it is read after the join.
    bool everyone_arrived = false;
    const std::vector<Outcome> outcomes = MissTogether(cache, 12, all_arrived, [&] {
        // Held open until every worker has come for the key, so each of
        // them misses while this listing is under way.
        if (listings.fetch_add(1) == 0) everyone_arrived = all_arrived.WaitRaised();
        return kPlate;
    });
    EXPECT_TRUE(everyone_arrived);
    EXPECT_EQ(listings.load(), 1);
    // An unset optional never equals a list, so a worker that threw would fail here too.
    for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.files, kPlate);
    Files found;
    EXPECT_TRUE(cache.Find("/show/plate.1001.exr", found));
    EXPECT_EQ(found, kPlate);
    EXPECT_EQ(cache.Stores(), 1u);
}

TEST(SequenceListingCache, AListingThatThrowsHandsTheKeyToOneOfItsWaiters) {
    SequenceListingCache cache;
    Signal all_arrived;
    std::atomic<int> listings{0};
    const std::vector<Outcome> outcomes = MissTogether(cache, 12, all_arrived, [&] {
        // The first call sees 0 and goes on to throw; the second sees 1 and returns the list. Of
        // 12 workers, one gets the exception and 11 get kPlate.
        if (listings.fetch_add(1) > 0) return kPlate;
        all_arrived.WaitRaised();
        throw std::runtime_error("share went away");
    });
    EXPECT_EQ(listings.load(), 2) << "the first listing failed; one waiter lists again, the rest take its list";
    int threw = 0;
    for (const Outcome& outcome : outcomes) {
        if (outcome.threw) {
            ++threw;
        } else {
            EXPECT_EQ(outcome.files, kPlate);
        }
    }
    EXPECT_EQ(threw, 1) << "only the failed listing's own caller sees its exception";
}

TEST(SequenceListingCache, AnEmptyListingIsKeptAndServedLikeAnyOther) {
    SequenceListingCache cache;
    Signal all_arrived;
    std::atomic<int> listings{0};
    const std::vector<Outcome> outcomes = MissTogether(cache, 4, all_arrived, [&] {
        if (listings.fetch_add(1) == 0) all_arrived.WaitRaised();
        return Files();
    });
    EXPECT_EQ(listings.load(), 1);
    for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.files, Files());
    // Filled beforehand so the test shows that Find overwrites it. Find must return true here, as
    // an empty list is an entry and not a miss.
    Files found = {"left over"};
    EXPECT_TRUE(cache.Find("/show/plate.1001.exr", found));
    EXPECT_TRUE(found.empty());
}

TEST(SequenceListingCache, ASlowListingHoldsUpNoOtherKey) {
    SequenceListingCache cache;
    Signal a_listing, b_served;
    bool b_served_during_a = false;
    std::thread a([&] {
        cache.FindOrList("/show/a.1001.exr", [&] {
            a_listing.Raise();
            // If the cache held a lock while listing, the request for b could not finish, this
            // wait would run out after ten seconds and the flag would be false.
            b_served_during_a = b_served.WaitRaised();
            return Files{"/show/a.1001.exr"};
        });
    });
    // Makes sure a's listing is under way before b is asked for. EXPECT rather than ASSERT,
    // because returning with the thread unjoined would end the program.
    EXPECT_TRUE(a_listing.WaitRaised());
    EXPECT_EQ(cache.FindOrList("/show/b.1001.exr", [] { return Files{"/show/b.1001.exr"}; }),
              Files{"/show/b.1001.exr"});
    Files found;
    EXPECT_FALSE(cache.Find("/show/a.1001.exr", found)) << "a key being listed has no entry yet";
    // Raised only after the Find above, which needs a's listing to be still open.
    b_served.Raise();
    a.join();
    EXPECT_TRUE(b_served_during_a);
    EXPECT_TRUE(cache.Find("/show/a.1001.exr", found));
}

}  // namespace
