#include "maintenance/send_log_sender.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "net/request_helpers.h"
#include "platform/main_thread.h"

namespace {

bool IsReportId(const std::string& id) {
    if (id.size() < 4 || id.size() > 32 || id.rfind("VK-", 0) != 0) return false;
    for (std::size_t i = 3; i < id.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

std::string HeaderNamed(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return value;
    }
    return {};
}

SendLogState StateOfStatus(int32_t status) {
    switch (status) {
        case 200:
        case 201: return SendLogState::Sent;
        case 401: return SendLogState::Unauthorized;
        case 413: return SendLogState::TooLarge;
        case 429: return SendLogState::RateLimited;
        case 507: return SendLogState::StorageFull;
        default: return status < 500 ? SendLogState::Refused : SendLogState::ServerError;
    }
}

LogUploadResult Offline(const std::string& error, const LogUploadResult& so_far) {
    LogUploadResult result = so_far;
    result.state = SendLogState::Offline;
    result.error = error;
    return result;
}

void RunJobCallbackUnlessCancelled(SendLogSender::Shared& shared, const std::function<void()>& callback) {
    if (!callback) return;
    std::lock_guard callback_lock(shared.callback_mutex);
    {
        std::lock_guard lock(shared.mutex);
        if (shared.stopping) return;
    }
    callback();
}

}  // namespace

std::string SendLogStateWord(int32_t state) {
    static const char* const kWords[] = {"idle",         "sending",      "sent",    "too_large",    "rate_limited",
                                         "storage_full", "unauthorized", "refused", "server_error", "offline"};
    return state >= 0 && state <= 9 ? kWords[state] : "idle";
}

int64_t ParseDigits(const std::string& value) {
    std::string digits;
    for (char c : value)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    if (digits.empty() || digits.size() > 9) return -1;
    for (char c : digits)
        if (c < '0' || c > '9') return -1;
    return std::stoll(digits);
}

LogUploadResult LogUploadResultOf(const HttpResponse& response) {
    LogUploadResult result;
    result.http_status = response.status;
    if (response.status == 0) {
        result.state = SendLogState::Offline;
        result.error = response.error_kind.empty() ? "network" : response.error_kind;
        return result;
    }
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object()) {
        const auto error = body.find("error");
        if (error != body.end() && error->is_string()) result.error = error->get<std::string>().substr(0, 64);
        const auto id = body.find("id");
        if (response.status == 201 && id != body.end() && id->is_string() && IsReportId(id->get<std::string>()))
            result.report_id = id->get<std::string>();
    }
    result.state = StateOfStatus(response.status);
    if (result.state == SendLogState::TooLarge && result.error.empty()) result.error = "too_large";
    if (result.state == SendLogState::RateLimited)
        result.retry_after = ParseDigits(HeaderNamed(response.headers, "Retry-After"));
    return result;
}

LogUploadResult RunUploadNoThrow(const LogReport& request, const TransportMaker& factory) {
    try {
        return UploadLogReport(request, factory);
    } catch (...) {
        LogUploadResult failed;
        failed.state = SendLogState::Offline;
        failed.error = "files";
        failed.files = request.files.size();
        return failed;
    }
}

LogUploadResult UploadLogReport(const LogReport& request, const TransportMaker& factory) {
    LogUploadResult result;
    result.files = request.files.size();
    const std::string meta = BuildLogReportMeta(request.metadata);
    const std::string note = Utf8Prefix(request.note, kSendLogNoteChars);
    std::vector<SendLogUpload> uploads;
    uint64_t sizes = 0;
    for (const LogReportFile& file : request.files) {
        SendLogUpload upload{file, 0, 0, {}};
        if (!RegularFileSize(file.path, upload.current_size)) upload.current_size = 0;
        sizes += upload.current_size;
        uploads.push_back(std::move(upload));
    }
    result.bytes = (request.files.size() + (note.empty() ? 0 : 1)) * kSendLogPartOverhead + note.size() + meta.size() +
                   sizes + kSendLogRequestOverhead;
    if (!FitLogReportBudget(uploads, meta.size(), note.size())) {
        result.state = SendLogState::TooLarge;
        return result;
    }
    result.omitted = ReadSendLogUploads(uploads);
    HttpRequest http;
    http.method = "POST";
    http.parts = BuildLogReportParts(request.metadata, uploads, request.note);
    result.bytes = 64;
    for (const HttpFormPart& part : http.parts) result.bytes += part.data.size() + kSendLogPartOverhead;

    const UrlParts address = SplitRequestUrl(request.address);
    if (!address.ok) return Offline("not an http:// or https:// URL", result);
    http.url = address.target;
    HttpTransportConfig config;
    config.base_url = address.origin;
    config.proxy = IsLoopbackHost(address.url.host) ? "direct" : "";
    std::string factory_error;
    const std::unique_ptr<ITransport> transport = factory ? factory(config, &factory_error) : nullptr;
    if (!transport) return Offline(factory_error.empty() ? "no transport" : factory_error, result);
    if (!request.token.empty()) http.headers.emplace_back("Authorization", "Bearer " + request.token);

    LogUploadResult answer = LogUploadResultOf(transport->Send(http));
    answer.attempts = 1;
    if (!request.token.empty() && answer.state == SendLogState::Unauthorized) {
        http.headers.pop_back();
        answer = LogUploadResultOf(transport->Send(http));
        answer.attempts = 2;
    }
    answer.bytes = result.bytes;
    answer.files = result.files;
    answer.omitted = result.omitted;
    return answer;
}

std::string SendLogResultLine(const LogUploadResult& result, SendLogReason reason) {
    std::string line = std::string("[SendLog] ") + (reason == SendLogReason::Crash ? "crash" : "manual") + ", " +
                       std::to_string(result.files) + " file(s), " + FormatByteSize(result.bytes) + ", " +
                       std::to_string(result.attempts) +
                       " request(s): " + SendLogStateWord(static_cast<int32_t>(result.state));
    if (result.http_status != 0) line += " (HTTP " + std::to_string(result.http_status) + ")";
    if (!result.error.empty()) line += " " + result.error;
    if (result.retry_after >= 0) line += ", retry after " + std::to_string(result.retry_after) + " s";
    if (!result.report_id.empty()) line += " " + result.report_id;
    if (result.omitted != 0) line += ", logs' start left out: " + FormatByteSize(result.omitted);
    return line;
}

bool SendLogSender::Start(const LogReport& request, TransportMaker factory, std::function<void()> on_start,
                          std::function<void()> on_done) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->last.state == SendLogState::Sending || shared_->stopping) return false;
        shared_->last = LogUploadResult{};
        shared_->last.state = SendLogState::Sending;
        shared_->last.files = request.files.size();
        shared_->result_ready = false;
    }
    // The send before, if its last steps still run, ends first: the worker is serial.
    const bool queued = worker_.Queue([shared = shared_, request, factory = std::move(factory),
                                       on_start = std::move(on_start), on_done = std::move(on_done)] {
        RunJobCallbackUnlessCancelled(*shared, on_start);
        const LogUploadResult result = RunUploadNoThrow(request, factory);
        {
            std::lock_guard lock(shared->mutex);
            shared->last = result;
            shared->result_ready = true;
            shared->requests += result.attempts;
        }
        RunJobCallbackUnlessCancelled(*shared, on_done);
    });
    if (!queued) {
        std::lock_guard lock(shared_->mutex);
        shared_->last.state = SendLogState::Idle;
    }
    return queued;
}

void SendLogSender::StopWithin(int32_t timeout_ms) {
    {
        std::lock_guard callback_lock(shared_->callback_mutex);
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    if (worker_.Stop(std::chrono::milliseconds(timeout_ms)) == 0) {
        worker_.Join();
        return;
    }
    WriteInfoLog("[SendLog] the upload still running after " + std::to_string(timeout_ms) +
                 " ms is left to end on its own");
    worker_.Detach();
}

SendLogJobStatus SendLogSender::JobStatus(bool take_finished) {
    std::lock_guard lock(shared_->mutex);
    SendLogJobStatus status{shared_->last, shared_->requests, shared_->result_ready};
    if (take_finished) shared_->result_ready = false;
    return status;
}

void SendLogSender::ResetSendLogResult() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->last.state != SendLogState::Sending) shared_->last = LogUploadResult{};
}

int32_t SendLogSender::Requests() {
    std::lock_guard lock(shared_->mutex);
    return shared_->requests;
}

SendLogSender& TheSendLogSender() {
    // Never destroyed: a let-go upload thread keeps its own share of the state.
    static SendLogSender* sender = new SendLogSender;
    DOVRANE_MAIN_THREAD_STATIC(sender);
    return *sender;
}

std::string RetryDelayWords(int64_t seconds) {
    if (seconds < 0) return "later";
    if (seconds < 3600) {
        const int64_t minutes = std::max<int64_t>(1, (seconds + 59) / 60);
        return "in " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
    }
    const int64_t hours = (seconds + 3599) / 3600;
    return "in about " + std::to_string(hours) + (hours == 1 ? " hour" : " hours");
}

std::string SendLogMessage(const LogUploadResult& r) {
    const std::string folder_hint = "Try again later, or open the log folder.";
    switch (r.state) {
        case SendLogState::Idle: return {};
        case SendLogState::Sending: return "Sending...";
        case SendLogState::Sent: {
            std::string text = r.report_id.empty()
                                   ? "Sent. Thank you."
                                   : "Sent. Your report ID is " + r.report_id + ": give it to the Dovrane team.";
            if (r.omitted != 0)
                text +=
                    " The oldest log lines (" + FormatByteSize(r.omitted) + ") were left out: 20 MB at most in all.";
            return text;
        }
        case SendLogState::TooLarge:
            if (r.http_status == 413)
                return "The server refused the files: they are larger than 20 MB in all. Open the log folder to send "
                       "them "
                       "another way.";
            return "Nothing was sent: the crash report and the note alone are larger than 20 MB (" +
                   FormatByteSize(r.bytes) + " in all). Open the log folder to send them another way.";
        case SendLogState::RateLimited:
            return "Too many reports were sent lately. Try again " + RetryDelayWords(r.retry_after) + ".";
        case SendLogState::StorageFull:
            return "The Dovrane team's server cannot take reports right now (its storage is full). " + folder_hint;
        case SendLogState::Unauthorized: return "The server refused the report (not authorized). " + folder_hint;
        case SendLogState::Refused:
            return "The server refused the report (" +
                   (r.error.empty() ? "HTTP " + std::to_string(r.http_status) : r.error) +
                   "). Open the log folder to send the files another way.";
        case SendLogState::ServerError:
            return "The Dovrane team's server answered with an error (HTTP " + std::to_string(r.http_status) + "). " +
                   folder_hint;
        case SendLogState::Offline:
            return "Could not reach the Dovrane team's server (" + r.error +
                   "). Check the connection and try again, or open the log folder.";
    }
    return {};
}
