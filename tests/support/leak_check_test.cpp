// The address tree's leak check against the thread-local blocks of libraries
// loaded at run time (the image module brings some fifteen). GCC 12's
// runtime, when it sees such a block at 16 bytes past a page, takes the 16
// bytes before it for the header old glibc put there and scans the range they
// spell; glibc now gives the block with malloc, so those bytes are the
// allocator's own and the leak check's tracer faults at the program's exit,
// whichever case ran. The tree's options leave such blocks to the roots the
// loader's allocations already give (CMakePresets.json, ASAN_OPTIONS).
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using SlotFunction = void** (*)();

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kOldHeaderSize = 16;

// Starts threads until one's block of the library lands 16 bytes past a
// page, each after a different count of small allocations of the block's
// size so that the blocks step through the page; that thread keeps a
// pointer in its block and waits until `release` is set.
class ThreadWithBlockPastAPage {
public:
    explicit ThreadWithBlockPastAPage(SlotFunction slot) {
        for (int attempt = 0; attempt < 8192 && !found_; ++attempt) {
            std::thread thread([this, slot, attempt] { Try(slot, attempt); });
            std::unique_lock<std::mutex> lock(mutex_);
            tried_.wait(lock, [&] { return answered_; });
            answered_ = false;
            if (found_) {
                parked_ = std::move(thread);
                return;
            }
            lock.unlock();
            thread.join();
        }
    }

    ~ThreadWithBlockPastAPage() {
        if (!parked_.joinable()) return;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            release_ = true;
        }
        released_.notify_all();
        parked_.join();
    }

    bool Found() const { return found_; }

private:
    void Try(SlotFunction slot, int attempt) {
        std::array<void*, 256> fillers{};
        const size_t count = static_cast<size_t>(attempt) % fillers.size();
        for (size_t i = 0; i < count; ++i) fillers[i] = std::malloc(sizeof(void*));
        void** block = slot();
        const bool past_a_page = reinterpret_cast<uintptr_t>(block) % kPage == kOldHeaderSize;
        *block = std::malloc(48);  // reachable from the block alone
        for (size_t i = 0; i < count; ++i) std::free(fillers[i]);
        std::unique_lock<std::mutex> lock(mutex_);
        found_ = past_a_page;
        answered_ = true;
        tried_.notify_all();
        if (past_a_page) released_.wait(lock, [&] { return release_; });
        lock.unlock();
        std::free(*block);
    }

    std::mutex mutex_;
    std::condition_variable tried_;
    std::condition_variable released_;
    bool answered_ = false;
    bool found_ = false;
    bool release_ = false;
    std::thread parked_;
};

TEST(LeakCheck, RunsBesideALoadedLibrarysThreadBlockAtAnyAddress) {
    void* module = dlopen(DOVRANE_THREAD_BLOCK_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto slot = reinterpret_cast<SlotFunction>(dlsym(module, "ThreadBlockSlot"));
    ASSERT_NE(slot, nullptr);
    ThreadWithBlockPastAPage thread(slot);
    ASSERT_TRUE(thread.Found()) << "no thread's block of the library landed 16 bytes past a page";
    // A fault here ends the program; a pointer held only in the block must
    // still count as reachable.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}

}  // namespace
