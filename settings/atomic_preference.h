#pragma once
// A preference value that worker threads read while the main thread may change
// it. Each read and write is one atomic access; copying the holder copies the
// value (load then store), so the record of live preferences stays a plain
// value that can be reset to its defaults as a whole.
#include <atomic>

template <typename T>
class AtomicPreference {
public:
    constexpr AtomicPreference() = default;
    constexpr AtomicPreference(T value) : value_(value) {}
    AtomicPreference(const AtomicPreference& other) : value_(other.Load()) {}
    AtomicPreference& operator=(const AtomicPreference& other) {
        Store(other.Load());
        return *this;
    }
    AtomicPreference& operator=(T value) {
        Store(value);
        return *this;
    }

    T Load() const { return value_.load(std::memory_order_relaxed); }
    void Store(T value) { value_.store(value, std::memory_order_relaxed); }
    operator T() const { return Load(); }

private:
    std::atomic<T> value_{};
};

// The plain type of a preference held as `Held`: T for an AtomicPreference<T>,
// else `Held` itself.
template <typename Held>
struct PreferenceValueType {
    using type = Held;
};
template <typename T>
struct PreferenceValueType<AtomicPreference<T>> {
    using type = T;
};
template <typename Held>
using PreferenceValueOf = typename PreferenceValueType<Held>::type;
