/*
 * Checks that thread names keep within the length limit and that a started thread already bears
 * its name when its body runs.
 */
#include "foundation/thread_names.h"
#include "tests/support/thread_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ThreadNames, MakeThreadNameKeepsTheSuffixAndCutsTheBase) {
    struct Case {
        const char* base;
        int32_t index;
        const char* expected;
    };
    // The base gives way to the suffix: "-3" takes 2 of the 15 characters, which leaves 13 for
    // "qj-export-gra". An index of -1 adds no suffix, while 0 does.
    const Case cases[] = {
        {"qj-export-grade", 3, "qj-export-gra-3"},
        {"qj-main", -1, "qj-main"},
        {"qj-twenty-chars-long", -1, "qj-twenty-chars"},
        {"qj-decode", 0, "qj-decode-0"},
        {"qj-decode", 23, "qj-decode-23"},
        {"qj-export-grade", 2147483647, "qj-e-2147483647"},
        {"", 5, "-5"},
        {"", -1, ""},
        {"exactly-15-char", -1, "exactly-15-char"},
        {"exactly-15-char", 10, "exactly-15-c-10"},
    };
    for (const Case& c : cases) {
        const std::string name = MakeThreadName(c.base, c.index);
        EXPECT_EQ(name, c.expected) << c.base << " " << c.index;
        EXPECT_LE(name.size(), kThreadNameLimit);
    }
}

TEST(ThreadNames, StartedThreadNamesItselfBeforeItsBody) {
    std::string seen;
    int sum = 0;
    std::thread worker = StartNamedThread(
        MakeThreadName("qj-export-grade", 1),
        [&seen, &sum](int a, int b) {
            seen = CurrentThreadName();
            sum = a + b;
        },
        2, 40);
    // The join must come before the checks, because the worker writes seen and sum through
    // references.
    worker.join();
    EXPECT_EQ(seen, "qj-export-gra-1");
    EXPECT_EQ(sum, 42);
}

}  // namespace
