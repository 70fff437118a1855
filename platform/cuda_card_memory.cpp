/*
 * Answers how much memory a card has by calling the CUDA driver through function pointers looked
 * up at run time. CudaCardMemory passes its question to InCudaCardContext, which checks the
 * ordinal, gets the driver table and the card's context, and runs the question between a push and
 * a pop. The table and the contexts are shared by all threads: the first is filled under
 * call_once, the second under a mutex.
 */
#include "platform/cuda_card_memory.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The driver's own signatures, with its handles as opaque pointers and its
// result as an int (0 is success).
using CuInit = int (*)(unsigned int);
using CuDeviceGet = int (*)(int*, int);
using CuPrimaryContextRetain = int (*)(void**, int);
using CuContextPush = int (*)(void*);
using CuContextPop = int (*)(void**);
using CuMemoryInfo = int (*)(size_t*, size_t*);

struct CudaDriver {
    bool loaded = false;
    CuDeviceGet device_get = nullptr;
    CuPrimaryContextRetain retain = nullptr;
    CuContextPush push = nullptr;
    CuContextPop pop = nullptr;
    CuMemoryInfo memory_info = nullptr;
};

// Null when the library lacks the name. The cast is unchecked, so Entry has to match the driver's
// real signature.
template <typename Entry>
Entry Find(void* library, const char* name) {
    return reinterpret_cast<Entry>(dlsym(library, name));
}

// Loaded once and never unloaded: the decoders may hold contexts of it.
const CudaDriver& Driver() {
    static CudaDriver driver;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libcuda.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        const auto init = Find<CuInit>(library, "cuInit");
        driver.device_get = Find<CuDeviceGet>(library, "cuDeviceGet");
        driver.retain = Find<CuPrimaryContextRetain>(library, "cuDevicePrimaryCtxRetain");
        driver.push = Find<CuContextPush>(library, "cuCtxPushCurrent_v2");
        driver.pop = Find<CuContextPop>(library, "cuCtxPopCurrent_v2");
        driver.memory_info = Find<CuMemoryInfo>(library, "cuMemGetInfo_v2");
        // Set last: init is called only once every entry was found. A failed load is not tried
        // again during the run.
        driver.loaded = init != nullptr && driver.device_get && driver.retain && driver.push && driver.pop &&
                        driver.memory_info && init(0) == 0;
    });
    return driver;
}

constexpr int32_t kCardsKept = 16;

// The card's primary context, retained at the first question and kept for the
// run: a retain per question would only grow its count.
void* PrimaryContext(const CudaDriver& driver, int32_t ordinal) {
    static std::mutex mutex;
    static void* contexts[kCardsKept] = {};
    std::lock_guard lock(mutex);
    void*& kept = contexts[ordinal];
    int device = 0;
    // A failed lookup or retain leaves the slot null, so the next question tries again. Holding
    // the lock throughout keeps two threads from both retaining.
    if (kept == nullptr && driver.device_get(&device, ordinal) == 0 && driver.retain(&kept, device) != 0)
        kept = nullptr;
    return kept;
}

}  // namespace

bool InCudaCardContext(int32_t ordinal, const std::function<bool()>& ask) {
    // PrimaryContext indexes its array unchecked, so this test keeps it in bounds: 15 passes, 16
    // is refused.
    if (ordinal < 0 || ordinal >= kCardsKept) return false;
    const CudaDriver& driver = Driver();
    if (!driver.loaded) return false;
    void* context = PrimaryContext(driver, ordinal);
    if (context == nullptr || driver.push(context) != 0) return false;
    const bool answered = ask();
    void* popped = nullptr;
    driver.pop(&popped);
    return answered;
}

bool CudaCardMemory(int32_t ordinal, uint64_t& free_bytes, uint64_t& total_bytes) {
    free_bytes = total_bytes = 0;
    size_t free_now = 0, total_now = 0;
    const bool answered = InCudaCardContext(ordinal, [&] { return Driver().memory_info(&free_now, &total_now) == 0; });
    if (!answered) return false;
    free_bytes = free_now;
    total_bytes = total_now;
    // A total of 0 counts as no answer.
    return total_bytes != 0;
}
