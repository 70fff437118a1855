#pragma once
// The process's main thread, the first one, which main() runs on: it owns the
// window, the loop and every interface frame, and the function-local statics
// that keep a panel's or a feature's state between frames belong to it.
//
// DOVRANE_MAIN_THREAD_STATIC(name), the statement after such a static,
// declares that only the main thread touches it. In the builds with the check
// on (DOVRANE_MAIN_THREAD_CHECKS, every tree that builds the tests, the
// sanitizer trees among them) each pass through it checks the calling thread
// and stops the process with the static's name, file and line when it is
// another one, so a suite that reaches the static from a worker fails at the
// touch instead of racing unseen. The package's tree builds without the tests
// and the check: there the statement compiles to nothing.

// Whether the calling thread is the process's first thread. Told by the
// kernel's thread id, which equals the process id on the first thread alone,
// so no start-up step has to record it and every module, loaded early or
// late, agrees; each thread asks the kernel once.
bool OnMainThread();

// Says on standard error that the static `name` declared at file:line was
// touched from the calling thread (its name and id), then aborts.
void ReportStaticOffMainThread(const char* name, const char* file, int line);

#if DOVRANE_MAIN_THREAD_CHECKS
#define DOVRANE_MAIN_THREAD_STATIC(name) \
    (static_cast<void>(&(name)),         \
     OnMainThread() ? static_cast<void>(0) : ReportStaticOffMainThread(#name, __FILE__, __LINE__))
#else
// Still names the static, so a misspelt or moved name fails the build here too.
#define DOVRANE_MAIN_THREAD_STATIC(name) static_cast<void>(sizeof(&(name)))
#endif
