// Debian's OpenJPH 0.9.0 is built with assertions, and a damaged packet
// header of a hostile picture trips one (and ends the player) where the
// library should have reported an error. The program's own __assert_fail
// takes the place of the C library's for every shared library: inside a
// guarded decode it throws, and the decoder refuses the chunk; anywhere else
// it prints the usual message and aborts, as the C library's does.
//
// This file must not include <assert.h>: there the function is declared
// noexcept, and a throw from it would end the process just the same.
#include "codec/library_assertions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvor {
namespace {

thread_local bool t_guarded = false;

}  // namespace

ScopedLibraryAssertionGuard::ScopedLibraryAssertionGuard() : outer_(t_guarded) { t_guarded = true; }

ScopedLibraryAssertionGuard::~ScopedLibraryAssertionGuard() { t_guarded = outer_; }

}  // namespace kvor

extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function) {
    if (kvor::t_guarded) {
        throw kvor::LibraryAssertion(std::string(file ? file : "?") + ":" + std::to_string(line) + ": " +
                                     (assertion ? assertion : ""));
    }
    std::fprintf(stderr, "%s: %s:%u: %s%sAssertion `%s' failed.\n", program_invocation_short_name, file ? file : "?",
                 line, function ? function : "", function ? ": " : "", assertion ? assertion : "");
    std::fflush(stderr);
    std::abort();
}
