#pragma once
// A worker that serves background and foreground requests in turns lowers
// its priority while it does background work and restores it for the next
// foreground request, one system call per change.
//
// Linux lets any thread raise its nice value, but taking it back down needs
// CAP_SYS_NICE or a generous RLIMIT_NICE. Where the way back is closed the
// thread is switched to the batch scheduling class instead, which any thread
// may leave again: a milder lowering, but never a one-way one.

// Lowers (true) or restores (false) the calling thread's priority. Restoring a
// thread that was not lowered does nothing. False when the system refused the
// change; the thread then stays as it was.
bool SetCurrentThreadLowered(bool lowered);

// Puts the calling thread at the main thread's priority, leaving a lowering
// it inherited from the thread that started it (a new thread takes its
// starter's nice value and class). For threads that serve work of every
// priority. False when the system refused it.
bool SetCurrentThreadToProcessPriority();

// A new thread takes its starter's nice value and class, where on Windows it
// starts at normal priority whoever starts it. While this lives the calling
// thread runs at the main thread's priority, so that the threads it starts
// meanwhile (a codec's, a converter's) begin there; at its end the thread is
// lowered again exactly as it was. A nice value the account may not return to
// stays, and so does the threads' share of it.
class NormalPriorityForNewThreads {
public:
    NormalPriorityForNewThreads();
    ~NormalPriorityForNewThreads();
    NormalPriorityForNewThreads(const NormalPriorityForNewThreads&) = delete;
    NormalPriorityForNewThreads& operator=(const NormalPriorityForNewThreads&) = delete;

private:
    int lowered_nice_;    // the nice value to take back; INT_MIN when it was not changed
    bool batch_ = false;  // left the batch class
};

// The calling thread's nice value and whether it runs in the batch class, as
// the system reports them (for checks).
struct ThreadPriorityState {
    int nice = 0;
    bool batch = false;
};
