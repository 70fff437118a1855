#pragma once
// The grade as a pipeline of ten stages, as the colour panel lists it: the
// stage rows and the sections that group them, which stages hold no change,
// and the short texts that sum a stage or a section up. Pure; any thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/grading_params.h"

struct StageRow {
    int32_t stage = 0;  // its bit in `stages_off`
    const char* key = "";
    const char* label = "";
    bool new_badge = false;
    const char* reset_label = "";
};

// The ten stages in the order they run.
const std::array<StageRow, kGradeStageCount>& StageRowTable();

struct PipelineSection {
    int32_t index = -1;  // -1 for the first section, which has no key and never folds
    const char* key = "";
    const char* label = "";
    std::vector<int32_t> stages;
};

// The first section ("Color pipeline": input and output), then the four
// foldable ones in display order.
const std::vector<PipelineSection>& PipelineSections();

// The parameter ids of a stage in table order.
std::vector<int32_t> ParamsOfStage(int32_t stage);

// True when every value of the stage equals the neutral grade's (a NaN never does).
bool StageIsNeutral(const GradingParams& grade, int32_t stage);

// The one-line text of a closed stage row (empty for a neutral stage 1 to 8).
std::string StageCompactText(const GradingParams& grade, int32_t stage, const std::vector<std::string>& input_names,
                             const std::vector<std::string>& display_names, const std::string& lut_name, bool lut_on);

// "Label text" for each changed stage of the section, " (off)" after a stage
// turned off, joined by " · "; "—" when no stage holds a change.
std::string SectionSummary(const PipelineSection& section, const GradingParams& grade);

std::string JoinTexts(const std::vector<std::string>& texts, const std::string& separator);
// The float through a printf format, at most 47 characters.
std::string FormatNumber(const char* format, float value);
