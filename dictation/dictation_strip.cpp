/*
 * Turns the dictation state and a shot's drafts into ImGui widgets for one playlist row.
 * ReadDictationStripState gathers a snapshot, BuildDictationStripView reduces it to at most one
 * block, and DrawDictationStrip draws that block and then the draft rows. Button presses are
 * collected in a StripClicks while drawing and reach QueueDictationAction only after the last
 * widget. Two things outlive a frame, both main-thread statics without a lock: the one open draft
 * editor, and the rectangles of the drawn controls that DictationStripLayoutJson reports.
 */
#include "dictation/dictation_strip.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "foundation/url_helpers.h"
#include "dictation/dictated_drafts.h"
#include "dictation/dictation_control.h"
#include "dictation/engine_loading.h"
#include "dictation/model_download.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "ui/shortcut_label.h"
#include "ui/toolkit/wrapped_field_text.h"

namespace {

using nlohmann::json;

// One editor is shared by all rows. An empty id means none is open; pressing Edit on another draft
// replaces id and buffer, so unsaved typing in the first is dropped.
struct DraftEditState {
    std::string id;
    // The draft's text when Edit was pressed; it is queued beside the new text on Save.
    std::string old_text;
    bool focus = false;
    // The extra character holds the terminating zero that ImGui's text input and the read on Save
    // both rely on.
    std::array<char, kDraftTextLimit + 1> buffer{};
};

DraftEditState& EditState() {
    static DraftEditState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Rectangles by row number, all from the single frame named here; -1 means no strip has been drawn
// yet.
struct StripLayout {
    json rows = json::object();
    int64_t frame = -1;
};

StripLayout& Layout() {
    static StripLayout layout;
    DOVRANE_MAIN_THREAD_STATIC(layout);
    return layout;
}

// The applied style's own colours, so the strip follows the theme.
ImVec4 StyleColour(ImGuiCol slot) { return ImGui::GetStyleColorVec4(slot); }

// Gives [left, top, right, bottom] in whole pixels, halves rounded away from zero: 10.4 becomes 10
// and 99.5 becomes 100.
json RectJson(const ImVec2& min, const ImVec2& max) {
    return json::array({std::lround(min.x), std::lround(min.y), std::lround(max.x), std::lround(max.y)});
}

// ImGui remembers only the last item, so call this right after the widget it should measure,
// before another one is submitted.
json LastRect() { return RectJson(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }

uint64_t PartialDownloadBytes() {
    uint64_t total = 0;
    for (const MissingModel& record : MissingSpeechModels()) total += PartFileSize(record.path);
    return total;
}

DictationStripState ReadDictationStripState(bool active) {
    DictationStripState state;
    state.enabled = DictationEnabled();
    state.active = active;
    // The pointer is held for the whole read, so state and reason come from the same service;
    // without a service the state reads "off".
    const auto service = CurrentDictationService();
    state.engine_state = service ? DictationThread::ServiceStateName(service->GetState()) : "off";
    state.engine_message = service ? service->Reason() : "";
    state.listening = DictationMicOpen();
    const ModelDownload::FetchSnapshot fetch = ModelDownload::TheModelFetcher().Snapshot();
    state.downloading = fetch.state == 1;
    state.received = fetch.received;
    state.total = fetch.total;
    state.prompt = MissingModelsPrompt();
    // Partial files matter only to the prompt, so their sizes are not looked up when no model is
    // missing.
    state.partial_bytes = state.prompt.empty() ? 0 : PartialDownloadBytes();
    if (fetch.state == 3 || fetch.state == 4) state.download_message = fetch.message;
    state.push_to_talk_label = ShortcutLabelForLevel(104);
    return state;
}

// What was pressed during one strip's drawing. For the draft actions the id doubles as the flag:
// an empty id means not pressed.
struct StripClicks {
    bool dictate = false, download = false, delete_partial = false, cancel = false;
    std::string validate_id, validate_text, discard_id, discard_text;
    std::string save_id, save_old, save_new;
};

// Draws one draft either as text with Validate, Edit and Discard or, when its id matches the edit
// state, as an editor with Save and Cancel. It adds the row's rectangles to drafts_json and notes
// presses in clicks.
void DrawDraftRow(const DictatedDraft& draft, float width, float scale, json& drafts_json, StripClicks& clicks) {
    DraftEditState& edit = EditState();
    json row = {{"id", draft.id}};
    // The draft id scopes the widget ids; without it the equal button labels of several drafts
    // would collide.
    ImGui::PushID(draft.id.c_str());
    ImGui::Dummy(ImVec2(0, std::round(2 * scale)));
    ImGui::TextColored(StyleColour(ImGuiCol_TextDisabled), "%s", DraftLabel(draft).c_str());
    const float box_width = std::max(width, std::round(80 * scale));
    if (edit.id != draft.id) {
        ImGui::TextUnformatted(draft.text.c_str());
        if (ImGui::SmallButton("Validate")) {
            clicks.validate_id = draft.id;
            // The text goes along with the id, so the queued action carries what was on screen at
            // the press.
            clicks.validate_text = draft.text;
        }
        row["validate"] = LastRect();
        ImGui::SameLine();
        if (ImGui::SmallButton("Edit")) {
            // The branch was chosen above, so this frame still draws the plain row and the editor
            // appears on the next one.
            edit.id = draft.id;
            edit.old_text = draft.text;
            edit.focus = true;
            edit.buffer.fill('\0');
            // Copies at most kDraftTextLimit bytes into a zeroed buffer, so a terminating zero
            // remains even when a longer text is cut.
            std::copy_n(draft.text.data(), std::min(draft.text.size(), kDraftTextLimit), edit.buffer.data());
        }
        row["edit"] = LastRect();
        ImGui::SameLine();
        if (ImGui::SmallButton("Discard")) {
            clicks.discard_id = draft.id;
            clicks.discard_text = draft.text;
        }
        row["discard"] = LastRect();
    } else {
        if (edit.focus) {
            // Focus goes to the widget submitted next, so this must stand before the input. The
            // flag is cleared at once, or every later frame would pull the focus back.
            ImGui::SetKeyboardFocusHere();
            edit.focus = false;
        }
        ImGui::InputTextMultiline("##draft_edit", edit.buffer.data(), edit.buffer.size(),
                                  ImVec2(box_width, 3 * ImGui::GetFontSize() + std::round(12 * scale)));
        row["editor"] = LastRect();
        if (ImGui::SmallButton("Save")) {
            clicks.save_id = edit.id;
            clicks.save_old = edit.old_text;
            clicks.save_new = edit.buffer.data();
            // Clearing the id closes the editor, so it comes after the id has been copied into the
            // click.
            edit.id.clear();
        }
        row["save"] = LastRect();
        ImGui::SameLine();
        if (ImGui::SmallButton("Cancel")) edit.id.clear();
        row["cancel"] = LastRect();
    }
    ImGui::PopID();
    drafts_json.push_back(std::move(row));
}

// Dictate and the download actions concern no shot and go out with empty fields; draft actions
// carry the shot's path, the draft id and its text, and an edit carries old and new text.
void QueueClicks(const StripClicks& clicks, const std::string& shot) {
    if (clicks.dictate) QueueDictationAction({kActionDictate, "", "", "", ""});
    if (clicks.download) QueueDictationAction({kActionDownload, "", "", "", ""});
    if (clicks.delete_partial) QueueDictationAction({kActionDeletePartial, "", "", "", ""});
    if (clicks.cancel) QueueDictationAction({kActionCancelDownload, "", "", "", ""});
    if (!clicks.validate_id.empty())
        QueueDictationAction({kActionValidate, shot, clicks.validate_id, clicks.validate_text, ""});
    if (!clicks.discard_id.empty())
        QueueDictationAction({kActionDiscard, shot, clicks.discard_id, clicks.discard_text, ""});
    if (!clicks.save_id.empty())
        QueueDictationAction({kActionEdit, shot, clicks.save_id, clicks.save_old, clicks.save_new});
}

}  // namespace

// Listening wins over the engine state. "stopped" and "off" give an empty sentence, which the
// strip does not draw.
std::string DictationStatusSentence(const DictationStripState& state) {
    if (state.listening) return "Listening... the phrase becomes a draft on the frame on screen when you began.";
    if (state.engine_state == "loading") return "Loading the speech model...";
    if (state.engine_state == "ready")
        return state.push_to_talk_label.empty()
                   ? "Ready. Click Dictate, then speak."
                   : "Ready. Hold " + state.push_to_talk_label + " (or click Dictate), then speak.";
    if (state.engine_state == "failed")
        return state.engine_message.empty() ? "Dictation could not start." : state.engine_message;
    return "";
}

// Works from its arguments alone, without ImGui. A running download comes first, then missing
// models, then the Dictate button, so the button appears only when neither of the others applies.
DictationStripView BuildDictationStripView(const DictationStripState& state, size_t draft_count) {
    DictationStripView view;
    if (state.enabled && state.active) {
        if (state.downloading) {
            view.block = StripBlock::Progress;
            view.fraction =
                state.total == 0 ? 0.0f : static_cast<float>(static_cast<double>(state.received) / state.total);
            view.progress_text = "Downloading the speech models: " + FormatMegabytesOf(state.received, state.total);
        } else if (!state.prompt.empty()) {
            view.block = StripBlock::Prompt;
            view.prompt = state.prompt;
            if (state.partial_bytes > 0) {
                view.prompt +=
                    " " + FormatMegabytes(state.partial_bytes) + " arrived before: the download resumes there.";
                view.partial_exists = true;
            }
            view.status = state.download_message;
        } else {
            view.block = StripBlock::Dictate;
            view.dictate_enabled = state.engine_state == "ready";
            view.listening = state.listening;
            view.status = DictationStatusSentence(state);
        }
    }
    // Existing drafts keep the strip visible even with dictation disabled or on a row that is not
    // on screen; then no block is drawn, only the drafts.
    view.visible = view.block != StripBlock::None || draft_count > 0;
    return view;
}

// An empty result means nothing is missing, and the view builder relies on that. Names are joined
// by " and ", so A, B and C read "A and B and C".
std::string DictationModelsPrompt(const std::vector<std::string>& names, uint64_t total_size, const std::string& url) {
    if (names.empty()) return "";
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) joined += (i > 0 ? " and " : "") + names[i];
    return "Dictation needs its speech models: " + joined + " (" + FormatMegabytes(total_size) + ") from " +
           UrlHostPart(url) +
           ". They are downloaded once and kept on this computer. Dictation runs 100 % locally: the audio is never "
           "saved and nothing else leaves this machine.";
}

std::string MissingModelsPrompt() {
    const std::vector<MissingModel> missing = MissingSpeechModels();
    if (missing.empty()) return "";
    std::vector<std::string> names;
    uint64_t total = 0;
    for (const MissingModel& record : missing) {
        const SpeechModel& model = FindSpeechModel(record.kind);
        names.push_back(model.name);
        total += model.size;
    }
    // front() needs the non-empty list checked above; only the first model's address supplies the
    // host that the prompt names.
    return DictationModelsPrompt(names, total, missing.front().url);
}

// Call once per row and frame, inside an ImGui window. A row outside the playlist, or one with
// nothing to show, returns before any widget and leaves no layout entry.
void DrawDictationStrip(int32_t row, float x, float y, float width, float scale, bool active) {
    std::string shot;
    {
        PlaylistManager& playlist = Playlist();
        // The lock covers only the bounds check and the copy of the path, not the drawing. The
        // negative test must precede the cast, which would turn -1 into a huge index.
        std::lock_guard lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        shot = playlist.at(static_cast<uint64_t>(row)).path;
    }
    const auto found = DraftsByShot().find(shot);
    const size_t draft_count = found == DraftsByShot().end() ? 0 : found->second.drafts.size();
    // Leaves before the state is gathered, so rows without drafts cost little while dictation is
    // disabled.
    if (draft_count == 0 && !DictationEnabled()) return;
    const DictationStripView view = BuildDictationStripView(ReadDictationStripState(active), draft_count);
    if (!view.visible) return;
    const std::vector<DictatedDraft> drafts =
        found == DraftsByShot().end() ? std::vector<DictatedDraft>{} : found->second.drafts;

    StripLayout& layout = Layout();
    // The first strip of a new frame clears the old rectangles; later strips of the same frame add
    // theirs.
    if (layout.frame != ImGui::GetFrameCount()) {
        layout.rows = json::object();
        layout.frame = ImGui::GetFrameCount();
    }
    json object = {{"drafts", json::array()}};
    StripClicks clicks;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::PushID("dictation_strip");
    ImGui::BeginGroup();
    // The wrap position is local to the window, unlike the screen position x, hence the cursor's
    // own X as base.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(width, std::round(80 * scale)));
    if (view.block == StripBlock::Dictate) {
        // A disabled button reports no press, so no dictate action is queued from here unless the
        // engine is ready.
        ImGui::BeginDisabled(!view.dictate_enabled);
        if (view.listening) {
            ImGui::PushStyleColor(ImGuiCol_Button, StyleColour(ImGuiCol_ButtonActive));
            clicks.dictate = ImGui::Button("Stop##dictate");
            ImGui::PopStyleColor();
        } else {
            clicks.dictate = ImGui::Button("Dictate##dictate");
        }
        ImGui::EndDisabled();
        object["dictate"] = LastRect();
        ImGui::SameLine();
        ImGui::TextColored(StyleColour(ImGuiCol_TextDisabled), "BETA");
        if (!view.status.empty()) ImGui::TextColored(StyleColour(ImGuiCol_TextDisabled), "%s", view.status.c_str());
    } else if (view.block == StripBlock::Prompt) {
        ImGui::TextUnformatted(WrapTextForField(view.prompt, std::max(width, std::round(80 * scale))).c_str());
        clicks.download = ImGui::Button("Download##dictation_models");
        object["download"] = LastRect();
        if (view.partial_exists) {
            ImGui::SameLine();
            clicks.delete_partial = ImGui::Button("Delete the partial download##dictation_models");
            object["delete_partial"] = LastRect();
        }
        if (!view.status.empty()) ImGui::TextColored(StyleColour(ImGuiCol_PlotHistogram), "%s", view.status.c_str());
    } else if (view.block == StripBlock::Progress) {
        ImGui::TextUnformatted(view.progress_text.c_str());
        // Leaves 80 scaled pixels for Cancel: at scale 1 a width of 300 gives a bar of 220, and a
        // width of 100 still gives 80.
        const float bar = std::max(width - std::round(80 * scale), std::round(80 * scale));
        ImGui::ProgressBar(std::clamp(view.fraction, 0.0f, 1.0f), ImVec2(bar, 0), "");
        ImGui::SameLine();
        clicks.cancel = ImGui::Button("Cancel##dictation_models");
        object["cancel"] = LastRect();
    }
    for (const DictatedDraft& draft : drafts) DrawDraftRow(draft, width, scale, object["drafts"], clicks);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::PopID();
    layout.rows[std::to_string(row)] = std::move(object);
    // Queued last, when the ImGui id, wrap and group stacks are balanced again.
    QueueClicks(clicks, shot);
}

json DictationStripLayoutJson() {
    const StripLayout& layout = Layout();
    // The context test must come before GetFrameCount, which needs one. Strips drawn in frame 100
    // are still reported in 101 and give null from 102.
    if (layout.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - layout.frame > 1)
        return nullptr;
    return layout.rows;
}
