#pragma once
// One named thread running jobs one at a time in the order queued. The
// thread starts when a job is queued and ends when it finds the queue empty,
// so an idle worker holds no thread. The owner decides how it stops: Stop
// drops the queued jobs and waits a bounded time for the running one, which
// is then either joined by the destructor or let go with Detach. The
// worker's own state outlives a thread let go; what a job touches is the
// job's own affair.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class SerialJobWorker {
public:
    using Job = std::function<void()>;

    // `wake` runs on the worker's thread after each job, once Busy and Idle
    // already count that job as ended.
    explicit SerialJobWorker(std::string thread_name, std::function<void()> wake = nullptr);
    // Drops the queued jobs and waits for the running one, however long it
    // takes, unless it was let go.
    ~SerialJobWorker();
    SerialJobWorker(const SerialJobWorker&) = delete;
    SerialJobWorker& operator=(const SerialJobWorker&) = delete;

    void SetWake(std::function<void()> wake);
    // False (nothing queued) once the worker was stopped.
    bool Queue(Job job);
    // Jobs queued, plus 1 while one runs.
    int32_t Busy() const;
    bool Idle() const;
    // Waits up to `wait` for Idle.
    bool WaitIdle(std::chrono::milliseconds wait) const;
    // Refuses later jobs, drops the queued ones and waits up to `deadline`
    // for the running one; true when the thread ended and was joined. A
    // thread still busy is kept for the destructor or for Detach.
    bool Stop(std::chrono::milliseconds deadline);
    // Lets a thread still running after Stop end on its own.
    void Detach();

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    const std::shared_ptr<State> state_;
    std::thread thread_;  // guarded by the state's mutex
};
