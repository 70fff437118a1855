// The controller itself: the process's one instance, the jobs it queues on
// the worker and finishes on the main thread, its log and error texts, the
// status it reports, and a close that never waits long for a hung request.
#include "tracker/tracker_controller.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_controller_parts.h"

using namespace tracker_controller_parts;

namespace {

using nlohmann::json;

constexpr auto kClosePatience = std::chrono::milliseconds(3000);

}  // namespace

namespace tracker_controller_parts {

ActiveConnector& Active() {
    static ActiveConnector active;
    return active;
}

}  // namespace tracker_controller_parts

TrackerController& Tracker() {
    static TrackerController controller;
    DOVRANE_MAIN_THREAD_STATIC(controller);
    return controller;
}

TrackerController::TrackerController() = default;
TrackerController::~TrackerController() { Shutdown(); }

void TrackerController::SendEvent(const json& event) {
    if (hooks.send_event) hooks.send_event(JsonText(event));
}

void TrackerController::Log(const std::string& line) const {
    WriteInfoLog("[Tracker] " + MaskSecretValues(RedactForLog(line), {secret_}));
}

std::function<void(const std::string&)> TrackerController::LogFunction() const {
    // Connectors mask their own secrets; the redaction is the safety net.
    return [](const std::string& line) { WriteInfoLog("[Tracker] " + RedactForLog(line)); };
}

std::string TrackerController::ErrorText(const TrackerError& error) const {
    const std::string message = error.message.empty() ? error.kind : error.message;
    return MaskSecretValues(RedactForLog(error.kind + ": " + message), {secret_});
}

std::string TrackerController::NoteError(const TrackerError& error) {
    last_error_kind_ = error.kind;
    last_error_text_ = ErrorText(error);
    return last_error_text_;
}

json TrackerController::StatusJson() const {
    const std::string task = StateLabel();
    json status = {{"connected", Connected()},
                   {"kind", Connected() ? site_.kind : std::string()},
                   {"site", Connected() ? site_.id : std::string()},
                   {"user", user_name_},
                   {"busy", worker_.Busy()},
                   {"task", task.empty() ? "idle" : task},
                   {"done", jobs_done_},
                   {"total", jobs_queued_},
                   {"last_error", nullptr},
                   {"open_link", {{"state", link_state_}, {"reason", link_message_}}},
                   {"download_question", nullptr},
                   {"downloads_queued", download_queue_.size()},
                   {"studio_statuses", json::array()}};
    if (!download_question_.rows.empty()) {
        int64_t known = download_question_.known_bytes;
        status["download_question"] = {{"count", download_question_.rows.size()},
                                       {"bytes", known},
                                       {"text", MissingPreviewsQuestion(download_question_)}};
    }
    if (!last_error_kind_.empty()) status["last_error"] = {{"code", last_error_kind_}, {"reason", last_error_text_}};
    return status;
}

// Cancel stops what runs and what waits, the downloads still to start included.
void TrackerController::Cancel() {
    worker_.Cancel();
    download_queue_.clear();
}

void TrackerController::Tick() {
    for (TrackerWorker::Completion& completion : worker_.TakeCompletions()) {
        ++jobs_done_;
        if (completion) completion();
    }
    if (const std::string cut = connector_ ? connector_->TakeCutNotice() : std::string();
        !cut.empty() && hooks.show_notice)
        hooks.show_notice(cut);
    DownloadAllTick();
}

void TrackerController::Enqueue(const std::string& label, TrackerWorker::Job job) {
    // A new burst starts once every earlier job has finished and been collected.
    if (!worker_.Busy() && jobs_done_ >= jobs_queued_) jobs_done_ = jobs_queued_ = 0;
    ++jobs_queued_;
    // Every job hands back a completion, a throwing one too, so the burst's count ends.
    const bool queued = worker_.Submit(label, [this, job = std::move(job)](const std::atomic<bool>& cancel) {
        try {
            if (TrackerWorker::Completion completion = job(cancel)) return completion;
            return TrackerWorker::Completion([] {});
        } catch (const std::exception&) {
            return TrackerWorker::Completion([this] {
                NoteError({"bad_response", "the tracker job failed with an exception"});
            });
        }
    });
    if (!queued) --jobs_queued_;
}

void TrackerController::Shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    const bool ended = worker_.Stop(
        [] {
            std::lock_guard lock(Active().mutex);
            if (Active().connector) Active().connector->Abort();
        },
        kClosePatience);
    if (!ended) Log("the tracker thread did not stop in time; closing without it");
    if (connector_) connector_->Abort();
}
