#pragma once
// The dictation strip under a shot's note in the Review Notes tab: the
// Dictate button and its status on the shot on screen, the question for the
// speech models and the download's progress, and the shot's AI drafts with
// Validate, Edit and Discard. It never acts: it queues dictation actions.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct DictationStripState {
    bool enabled = false;
    bool active = false;       // the row is the one on screen
    std::string engine_state;  // "loading", "ready", "failed", "stopped" or "off"
    std::string engine_message;
    bool listening = false;
    bool downloading = false;
    uint64_t received = 0;
    uint64_t total = 0;
    std::string prompt;  // MissingModelsPrompt
    uint64_t partial_bytes = 0;
    std::string download_message;  // of a failed or cancelled fetch
    std::string push_to_talk_label;
};

enum class StripBlock { None, Dictate, Prompt, Progress };

struct DictationStripView {
    bool visible = false;
    StripBlock block = StripBlock::None;
    bool dictate_enabled = false;
    bool listening = false;
    std::string status;
    std::string prompt;
    bool partial_exists = false;
    float fraction = 0.0f;
    std::string progress_text;
};

DictationStripView BuildDictationStripView(const DictationStripState& state, size_t draft_count);
std::string DictationStatusSentence(const DictationStripState& state);
std::string DictationModelsPrompt(const std::vector<std::string>& names, uint64_t total_size, const std::string& url);
std::string MissingModelsPrompt();

// Draws the strip of one row at (x, y) in the current window, `width` wide.
void DrawDictationStrip(int32_t row, float x, float y, float width, float scale, bool active);
// The strips drawn in this or the last interface frame, for the status answer; null when none.
nlohmann::json DictationStripLayoutJson();
