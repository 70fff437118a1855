#pragma once
// Assertions inside a third-party decoder, turned into exceptions while a
// guarded call runs on this thread (see library_assertions.cpp).
#include <stdexcept>

namespace kvor {

struct LibraryAssertion : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// While alive, a failed assertion on this thread throws LibraryAssertion
// instead of ending the process.
class ScopedLibraryAssertionGuard {
public:
    ScopedLibraryAssertionGuard();
    ~ScopedLibraryAssertionGuard();
    ScopedLibraryAssertionGuard(const ScopedLibraryAssertionGuard&) = delete;
    ScopedLibraryAssertionGuard& operator=(const ScopedLibraryAssertionGuard&) = delete;

private:
    bool outer_;
};

}  // namespace kvor
