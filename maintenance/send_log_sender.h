#pragma once
// Sends one log report to the support route on the serial pool "qj-send-log"
// and turns the answer into a state the send-log window and automation show.
// One upload at a time; one request per report (a second only when the
// sign-in token was refused); never retried on its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "maintenance/send_log_report.h"
#include "platform/worker_pool.h"

enum class SendLogState : int32_t {
    Idle = 0,
    Sending = 1,
    Sent = 2,
    TooLarge = 3,
    RateLimited = 4,
    StorageFull = 5,
    Unauthorized = 6,
    Refused = 7,
    ServerError = 8,
    Offline = 9,
};
std::string SendLogStateWord(int32_t state);

struct LogUploadResult {
    SendLogState state = SendLogState::Idle;
    std::string report_id;
    int32_t http_status = 0;
    std::string error;
    int64_t retry_after = -1;
    int32_t attempts = 0;
    uint64_t bytes = 0;
    uint64_t files = 0;
    uint64_t omitted = 0;  // bytes of the log files left out
};

using SendLogResult = LogUploadResult;

// The sending job's status as the window reads it, copied under one lock.
struct SendLogJobStatus {
    LogUploadResult result;
    int32_t requests = 0;        // requests made since the program started
    bool just_finished = false;  // a finished result not yet logged
};

using TransportMaker = std::function<std::unique_ptr<ITransport>(const HttpTransportConfig&, std::string*)>;

int64_t ParseDigits(const std::string& value);
LogUploadResult LogUploadResultOf(const HttpResponse& response);
// Builds, fits and sends the report; every failure ends in a result.
LogUploadResult UploadLogReport(const LogReport& request, const TransportMaker& factory);
// One send as the sender's thread runs it: the upload's own result, or, when
// the upload throws, an "offline" result with the reason "files", no attempts
// and the request's file count, so nothing escapes the thread.
LogUploadResult RunUploadNoThrow(const LogReport& request, const TransportMaker& factory);
std::string SendLogResultLine(const LogUploadResult& result, SendLogReason reason);

class SendLogSender {
public:
    struct Shared {
        std::mutex mutex;
        LogUploadResult last;
        bool result_ready = false;
        int32_t requests = 0;
        bool stopping = false;
        std::mutex callback_mutex;
    };

    SendLogSender() = default;
    SendLogSender(const SendLogSender&) = delete;
    SendLogSender& operator=(const SendLogSender&) = delete;
    ~SendLogSender() { StopWithin(2000); }

    // False when an upload runs or the sender was stopped.
    bool Start(const LogReport& request, TransportMaker factory, std::function<void()> on_start,
               std::function<void()> on_done);
    // After it nothing starts again; a running upload gets `timeout_ms`, then is let go.
    void StopWithin(int32_t timeout_ms);

    // A copy of the job's status; `take_finished` also clears its just-finished flag.
    SendLogJobStatus JobStatus(bool take_finished);
    // Back to idle unless an upload runs (the window opened again).
    void ResetSendLogResult();
    int32_t Requests();

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    WorkerPool worker_{{.thread_name = "qj-send-log"}};  // one send at a time
};

// The process's one sender.
SendLogSender& TheSendLogSender();

// "later", "in N minute(s)" or "in about N hour(s)".
std::string RetryDelayWords(int64_t seconds);
// What the send-log window says of a result (empty while idle).
std::string SendLogMessage(const LogUploadResult& result);
