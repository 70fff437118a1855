#pragma once
// The Steps stack: up to six playlists, one per pipeline step of the same
// shots. Row N of every step is line N, so the Steps view can show the same
// shot of every step together. A plain value: builders fill a local stack
// with the same operations and hand it over whole. Main thread for the one
// the program keeps.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kMaxSteps = 6;
inline constexpr int32_t kMaxStepRows = 5000;
inline constexpr int32_t kStepNameBytes = 64;

struct StepsStack {
    struct Row {
        std::string path;  // empty: the line holds no media
        std::string name;
        int32_t frames = 0;  // 0 while unknown
        int32_t first_frame = 1;
        bool operator==(const Row&) const = default;
    };
    struct Step {
        std::string name;
        std::string source;  // "current", "api", "sent" or the playlist file's path
        std::vector<Row> rows;
    };

    std::vector<Step> steps;
    int32_t current = 0;
    int32_t clock = -1;
    uint64_t generation = 0;
    uint64_t content_generation = 0;

    // Each refusal leaves the stack as it was and sets `message`.
    bool AddStep(Step step, std::string& message);
    bool RemoveStepAt(int32_t index);
    bool RenameStep(int32_t index, const std::string& text, std::string& message);
    bool MoveStep(int32_t index, int32_t by);
    void SetCurrentStep(int32_t index);
    bool IsStepNameTaken(const std::string& name, int32_t skip) const;
    std::string UniqueStepName(const std::string& name, int32_t skip) const;
    // Both counters bumped: the steps or their rows changed.
    void Touch();
};

// The track step `index` plays on: 0 for the live step (the clock, on track
// A), 1 for any other; -1 for an index outside the steps or when the live
// step is not a step.
int32_t StepTrackOf(const StepsStack& stack, int32_t index);

// A step or department name as names are compared: blanks and tabs trimmed
// at both ends, ASCII letters lowered, nothing else.
std::string StepNameKey(const std::string& text);

// Drops control bytes, outer spaces, and cuts to `budget` bytes without
// splitting a UTF-8 character.
std::string SanitizeStepName(const std::string& text, int32_t budget);

// The program's stack and the feature's counters; main thread.
StepsStack& TheStepsStack();
// Bumped by every ReplaceStack; background loads remember it.
inline uint64_t stack_replace_count = 0;
// The last refusal of the Steps feature; empty until the first.
std::string& StepsRefusal();
// Puts `stack` in place of the program's stack; no counter goes back.
void ReplaceStack(StepsStack stack);

// The steps bar's snapshot.
struct StepsBarEntry {
    std::string name;
    std::string label;  // "anim: 3 shots", plus " · the playlist on screen" for the clock step
    bool is_current = false;
    bool is_clock = false;
    bool operator==(const StepsBarEntry&) const = default;
};

struct StepsBarModel {
    std::vector<StepsBarEntry> entries;
    bool can_add_current = false;
    std::string add_current_reason;
    bool can_add_file = false;
    std::string add_file_reason;
    bool has_rows = false;
    std::string empty_reason;
    std::string line_mark;
    int32_t line = -1;
};

StepsBarModel BuildStepsBarModel(const StepsStack& stack, const std::string& line_mark, int32_t line,
                                 int32_t playlist_rows);

// Rebuilds the model only when one of its inputs moved.
struct StepsBarModelCache {
    StepsBarModel model;
    bool built = false;
    uint64_t generation = 0;
    uint64_t marks_generation = 0;
    int32_t line = -1;
    int32_t playlist_rows = -1;
    int64_t rebuilds = 0;
    const StepsBarModel& Update(const StepsStack& stack, uint64_t marks_generation, const std::string& line_mark,
                                int32_t line, int32_t playlist_rows);
};
