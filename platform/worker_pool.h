#pragma once
// The one way work runs on threads of its own: a queue of jobs and at most a
// fixed number of named threads taking them, started as jobs come. A job may
// carry a key; a key is queued or running at most once, so asking again for
// work already asked for costs nothing. The serial form is one worker, which
// runs its jobs in the order queued. A queue may be bounded: a job past the
// bound is refused, for callers that answer "busy" rather than wait.
//
// One stop rule for every user: Stop refuses new jobs, drops the queued ones,
// asks the running ones to stop and waits a bounded time for them; Join then
// waits for every thread, or Detach lets the ones still busy end on their
// own (the pool's state outlives them). The destructor is Stop without a
// wait, then Join.
//
// A job may end its own pool's loop (a part stopped from its own thread): a
// thread cannot join itself, so Join and JoinAndRelease called on one of the
// pool's threads wait for the others only and leave that one to a join from
// elsewhere; a pool destroyed on its own thread lets that thread end on its own.
//
// The pool lives on the lowest floor so that the operating system's own
// helpers and the codec's small shared library run their threads on it too;
// a job's error goes to the line writer given to SetWorkerPoolLog (the debug
// log, which fills it), or nowhere while none is given.
//
// Which form to take: a part's service loops that run while it is started
// are StartLoops, each on a thread of its own; a result wanted later is
// RunForResult; work a caller hands out and waits for is a JobGroup; a queue
// a part drains while there is work, or one piece of work at a time, is a
// serial pool, which a part that starts again after its stop lets go
// (JoinAndRelease) and makes afresh. A loop over indices is RunParallelFor
// and a short background job of a kind StartOwnedThread (foundation/). A
// dedicated service loop that waits on the outside world (the automation
// server's accept loop, the termination signals, the film threads, the
// dictation's microphone) keeps a thread of its own, outside the pool.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

struct WorkerPoolThread;

// Where a pool writes the line saying a job ended by an error; null: nowhere.
using WorkerPoolLog = void (*)(const std::string& line);
void SetWorkerPoolLog(WorkerPoolLog log);

class WorkerPool {
public:
    // The job's stop request, set by Stop; a long job looks at it often.
    using Job = std::function<void(const std::atomic<bool>& stop_asked)>;
    // Starts a thread running the body; may throw (std::system_error).
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    // kFull: `max_waiting` jobs already wait.
    enum class Posted { kQueued, kAlreadyThere, kRefused, kStopped, kFull };
    // Whether a worker that finds the queue empty waits for the next job or
    // ends, so that an idle pool holds no thread.
    enum class Idle { kWorkersStay, kWorkersEnd };

    struct Options {
        std::string thread_name;
        size_t workers = 1;  // at least 1
        // "-N" after the name of each member of a pool of more than one, or
        // the one name for all (a kind of job rather than a pool's members).
        bool numbered = true;
        size_t first_number = 0;  // the first member's N: 1 where the caller counts as 0
        Idle idle = Idle::kWorkersEnd;
        // Jobs queued and not yet taken at most (the running ones not
        // counted); 0: no bound.
        size_t max_waiting = 0;
        ThreadStarter starter = nullptr;       // unset: named threads of `thread_name`
        std::function<void()> wake = nullptr;  // runs on the worker after each job, once counted as ended
        // Runs in Stop, when a job runs, once it is asked to stop, outside the
        // pool's lock: wakes a loop that waits on its owner's condition for
        // the stop request. It takes the owner's lock before notifying, so
        // that a loop between its look at the request and its wait still
        // hears it.
        std::function<void()> stop_wake = nullptr;
    };

    // A loop a thread runs until it returns: told its stop request and which
    // of the pool's loops it is (0 up).
    using Loop = std::function<void(const std::atomic<bool>& stop_asked, size_t index)>;

    explicit WorkerPool(Options options);
    // A pool of `options.workers` threads, each running one loop, for the
    // service loops a part keeps while it runs, so that they keep the pool's
    // stop rule; a loop waiting on a wake of its own is woken by its owner
    // before the pool goes. Null when not one thread could start; fewer
    // threads when some could not.
    static std::unique_ptr<WorkerPool> StartLoops(Options options, const Loop& loop);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job unless its key is queued or running (kAlreadyThere),
    // the pool stopped (kStopped) or the queue is full (kFull). `first` puts
    // it before the jobs already waiting. When no worker is alive and none can start, the job is taken
    // back out: kRefused, nothing left.
    Posted Post(const std::string& key, Job job, bool first = false);
    // A job without a key, queued last, told its stop request.
    Posted Post(Job job);
    // A job without a key, queued last; false when it was not queued.
    bool Queue(std::function<void()> job);

    // Starts every worker now rather than as jobs come, for a pool whose
    // workers stay; a thread that cannot start ends the starting. Returns the
    // workers alive.
    size_t StartWorkers();

    void SetWake(std::function<void()> wake);
    bool Holds(const std::string& key) const;  // queued or running
    // Whether the calling thread is one of the pool's.
    bool RunsOnCallingThread() const;
    // Jobs queued that no worker took yet; lock-free, for jobs that give way.
    bool HasWaiting() const;
    // A job posted first waits: long jobs with nothing to do make room.
    bool HasFirstWaiting() const;
    size_t Running() const;
    size_t Busy() const;  // queued and running
    // Waits up to `wait` for nothing to be queued or running.
    bool WaitIdle(std::chrono::milliseconds wait) const;

    // Refuses new jobs, drops the queued ones, asks the running ones to stop
    // and waits up to `bound` for them. Returns the jobs still running.
    size_t Stop(std::chrono::milliseconds bound);
    // Stop, then the join when every job ended within `bound`: true. False
    // leaves the threads still busy for Join or Detach.
    bool Close(std::chrono::milliseconds bound);
    // Waits for every thread to end (after Stop, jobs asked to stop end soon),
    // the calling thread aside when it is one of the pool's.
    void Join();
    // Lets the threads still running end on their own; nothing joins them.
    void Detach();

private:
    struct State;
    static void WorkerMain(const std::shared_ptr<State>& state, WorkerPoolThread* self);
    // Post for a key, or (null) for a job without one. `own_thread`: the job
    // is taken back out unless a thread is free for it or starts for it.
    Posted Enqueue(const std::string* key, Job job, bool first = false, bool own_thread = false);

    const std::shared_ptr<State> state_;
};

// For a part that starts its pool afresh after a stop: waits for the pool's
// threads to end, each having run every job queued (a loop its owner asked to
// end, a job not yet taken), then lets the pool go. The owner asks first:
// nothing here asks a job to stop. Called on one of the pool's own threads it
// leaves the pool as it is, for its owner's next join from another thread.
void JoinAndRelease(std::unique_ptr<WorkerPool>& pool);

// Runs `work` as a job of `pool` and hands its result (or its exception)
// through the future, which, unlike std::async's, lets its holder go without
// waiting for the work. When the pool takes no job, the work runs on the
// calling thread, so that a result always comes.
template <typename Work>
std::future<std::invoke_result_t<Work&>> RunForResult(WorkerPool& pool, Work work) {
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    auto run = [promise, work = std::make_shared<Work>(std::move(work))] {
        try {
            if constexpr (std::is_void_v<Result>) {
                (*work)();
                promise->set_value();
            } else {
                promise->set_value((*work)());
            }
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    };
    if (!pool.Queue(run)) run();
    return result;
}

// Jobs a caller hands to a pool and then waits for, in place of threads it
// would start and join itself. Wait returns once every job the group handed
// over has run or been dropped by the pool's stop, and rethrows the first
// job's error; the destructor waits too, dropping the error.
class JobGroup {
public:
    explicit JobGroup(WorkerPool& pool);
    ~JobGroup();
    JobGroup(const JobGroup&) = delete;
    JobGroup& operator=(const JobGroup&) = delete;

    // False when the pool took no job (stopped, full, no thread): it never runs.
    bool Run(std::function<void()> job);
    void Wait();

private:
    struct Count;
    struct Ticket;
    void WaitAll() const;

    WorkerPool& pool_;
    const std::shared_ptr<Count> count_;
};
