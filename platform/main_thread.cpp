/*
 * Tells the first thread from the others by its kernel id and aborts the process when a static
 * reserved for it is touched elsewhere. The thread_local keeps the answer, sparing later checks
 * the system call.
 */
#include "platform/main_thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/threads.h"

bool OnMainThread() {
    thread_local const bool first = ::syscall(SYS_gettid) == ::getpid();
    return first;
}

void ReportStaticOffMainThread(const char* name, const char* file, int line) {
    char thread[kThreadNameLimit + 1] = "";
    ::pthread_getname_np(::pthread_self(), thread, sizeof thread);
    std::fprintf(stderr, "%s:%d: the main thread's static \"%s\" was touched from thread \"%s\" (%ld)\n", file, line,
                 name, thread, static_cast<long>(::syscall(SYS_gettid)));
    std::fflush(stderr);
    std::abort();
}
