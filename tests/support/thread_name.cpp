#include "tests/support/thread_name.h"

#include <pthread.h>

#include "platform/threads.h"

std::string CurrentThreadName() {
    char buffer[kThreadNameLimit + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) return {};
    return buffer;
}
