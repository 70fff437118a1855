/*
 * Answers "edit" from the current edit timeline: a summary, which other callers can also get from
 * EditSummaryJson, and a bounded list of shots. EditAnswer hands the request and track A's shown
 * frame to EditStateJson, which refuses extra fields before it reads the timeline.
 */
#include "app/automation/edit_command.h"

#include <imgui.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/loop/main_loop_state.h"
#include "model/timecode.h"
#include "playback/current_edit_model.h"
#include "playback/edit_band_snapshot.h"
#include "playback/edit_band_texts.h"
#include "playback/playlist_access.h"
#include "settings/preference_store.h"
#include "viewer/view_mode.h"

namespace {

using nlohmann::json;

// An answer line stays bounded however long the playlist.
constexpr std::size_t kMostListedShots = 5000;

// A rate of zero or below falls back to 24, so that the timecodes are formatted with a positive
// rate.
double EditRate(const EditTimeline& model) { return model.fps > 0.0 ? model.fps : 24.0; }

json BandJson() {
    // The context is tested here because GetFrameCount below needs one.
    if (ViewMode() != kViewEdit || ImGui::GetCurrentContext() == nullptr) return nullptr;
    const EditBandSnapshot band = LatestEditBandSnapshot();
    // Only a band drawn in this interface frame or the one before counts. At frame 100 a snapshot
    // of 99 is reported and one of 98 gives null.
    if (band.interface_frame < 0 || ImGui::GetFrameCount() - band.interface_frame > 1) return nullptr;
    // The corners become x, y, width and height: (10, 20) and (110, 50) give [10, 20, 100, 30].
    return {{"rect", {band.rect.x0, band.rect.y0, band.rect.x1 - band.rect.x0, band.rect.y1 - band.rect.y0}},
            {"segments", band.segments},
            {"rate_marks", band.labels},
            {"compact", band.compact},
            {"line", band.left_text}};
}

// The answer of "edit" to `body`: the summary and the shots, or the refusal of any field.
json EditStateJson(const json& body, int32_t shown_frame) {
    json answer{{"cmd", "edit"}};
    if (body.is_object()) {
        for (const auto& [key, value] : body.items()) {
            if (key == "cmd") continue;
            answer["status"] = "error";
            answer["reason"] = "edit reads only: it takes no field";
            return answer;
        }
    }
    answer.update(EditSummaryJson(shown_frame));
    const EditTimeline& model = CurrentEditTimeline();
    json shots = json::array();
    for (std::size_t i = 0; i < model.clips.size() && i < kMostListedShots; ++i) {
        const EditShot& clip = model.clips[i];
        shots.push_back({{"row", clip.row},
                         {"first", clip.first},
                         {"length", clip.length},
                         {"start", clip.start},
                         {"edit_length", clip.edit_length},
                         {"fps", clip.fps}});
    }
    // Differs from the summary's "shots" once the list is cut: 6000 clips give "shots" 6000 and
    // "shots_listed" 5000. The size is read before the list is moved away.
    answer["shots_listed"] = shots.size();
    answer["shot_list"] = std::move(shots);
    answer["status"] = "ok";
    return answer;
}

std::string EditAnswer(IpcRequest& request, MainLoopState& state, PlayerServices&, CommandHooks&) {
    // Indent -1 keeps the answer on one line, and invalid UTF-8 is replaced where dump would
    // otherwise throw.
    return EditStateJson(request.Json(), state.shown_frame_a).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

json EditSummaryJson(int32_t shown_frame) {
    const EditTimeline& model = CurrentEditTimeline();
    const double rate = EditRate(model);
    const bool drop = Preferences().timecode_drop_frame;
    int32_t other_rate = 0;
    for (const EditShot& clip : model.clips) other_rate += EditRatesDiffer(model.fps, clip.fps) ? 1 : 0;
    const int32_t row = CurrentRowIndex();
    // Here and in "shot", -1 means there is none; a negative frame also makes "timecode" null.
    const int64_t frame = shown_frame >= 0 ? model.EditFrameOf(row, shown_frame) : -1;
    const int32_t shot =
        row >= 0 && row < static_cast<int32_t>(model.clip_of_row.size()) ? model.clip_of_row[static_cast<std::size_t>(row)] : -1;
    return {{"shots", model.clips.size()},
            {"total", model.total},
            {"fps", rate},
            {"other_rate_shots", other_rate},
            {"total_timecode", FormatTimecode(model.total, rate, drop)},
            {"frame", frame},
            {"timecode", frame >= 0 ? json(FormatTimecode(frame, rate, drop)) : json(nullptr)},
            {"shot", shot},
            {"builds", model.revision},
            {"segment_builds", LatestEditBandSnapshot().rebuilds},
            {"band", BandJson()}};
}

void RegisterEditCommand(CommandTable& table) { RegisterCommand(table, "edit", EditAnswer); }
