// The Recipe tab's texts and counts, apart from its drawing.
#include <algorithm>
#include <string>
#include <vector>

#include "colour/builtin_colour_spaces.h"
#include "export/dialogs/export_grid_rules.h"
#include "export/dialogs/export_summaries.h"
#include "export/dialogs/recipe_tab.h"
#include "foundation/text.h"

namespace {

const char* const kRecipeDot = " \xC2\xB7 ";

// Only exactly 1 takes the singular, so 0 reads "0 files". The words carry their own leading
// blank.
std::string CountedWord(int32_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

// A space's label up to its first bracket: "ACEScg (AP1)" reads "ACEScg".
std::string ShortSpaceLabel(const std::string& label) {
    // The blank is part of the match, so a bracket with no blank before it stays in the label.
    const std::size_t bracket = label.find(" (");
    return bracket == std::string::npos ? label : label.substr(0, bracket);
}

}  // namespace

// Ticks belong to row numbers: existing rows keep theirs, added rows start ticked, and a shorter
// list drops ticks from its end.
void FitRecipeTicks(std::vector<bool>& ticked, std::size_t rows) { ticked.resize(rows, true); }

int32_t RecipeClipCount(const ExportRecipe& recipe, const std::vector<bool>& ticked, int32_t current_clip) {
    // The single-clip source ignores the ticks; a negative current_clip means there is no clip to
    // count.
    if (recipe.source == kRecipeSourceClip) return current_clip >= 0 ? 1 : 0;
    return static_cast<int32_t>(std::count(ticked.begin(), ticked.end(), true));
}

std::string RecipeSelectionLine(int32_t visible, int32_t total, int32_t ticked) {
    std::string line;
    // With 3 visible of 10 and 4 ticked the line reads "+ 7 more · 4 of 10 selected"; with nothing
    // hidden the first part is left out.
    if (visible < total) line = "+ " + std::to_string(total - visible) + " more" + kRecipeDot;
    return line + std::to_string(ticked) + " of " + std::to_string(total) + " selected";
}

std::string RecipeRunLabel(int32_t clips, int32_t outputs) {
    // 3 clips and 2 outputs give "Export 6 files". If either count is zero or negative the label
    // says 0 files.
    const int32_t files = clips > 0 && outputs > 0 ? clips * outputs : 0;
    return "Export " + CountedWord(files, " file", " files");
}

std::string RecipeFormatLabel(const ExportJob& job) {
    std::string key = ExportFormatKey(job.format);
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key + kRecipeDot + ExportDetailPreview(job);
}

std::string RecipeSizeLabel(const ExportJob& job) {
    // The result is matched word for word, so rewording "source size" in SizeTargetText would end
    // this shortening.
    const std::string text = SizeTargetText(0, 0, job);
    return text == "source size" ? "Source" : text;
}

std::string RecipeInputSpaceLine(const std::vector<std::string>& spaces) {
    std::vector<std::string> distinct;
    // Names are compared in full and keep their order of first appearance. Three distinct spaces
    // A, B and C give "As each clip · A, B...".
    for (const std::string& space : spaces)
        if (!space.empty() && std::find(distinct.begin(), distinct.end(), space) == distinct.end())
            distinct.push_back(space);
    std::string line = "As each clip";
    for (std::size_t i = 0; i < distinct.size() && i < 2; ++i)
        line += (i == 0 ? kRecipeDot : ", ") + ShortSpaceLabel(distinct[i]);
    if (distinct.size() > 2) line += "...";
    return line;
}

std::string RecipeOutSpaceText(const ExportJob& job, int32_t start_from) {
    // Starting from the source wins over a display space set on the job.
    if (start_from == kRecipeStartSource) return "Source, no grade";
    if (job.display_space.empty()) return "As the grade";
    const std::vector<std::string>& names = DisplaySpaceNames();
    const int32_t index = BuiltinSpaceIndexOf(job.display_space, names);
    return index >= 0 && index < static_cast<int32_t>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                    : job.display_space;
}

std::string RecipeBurnInText(const ExportJob& job) {
    if (!job.burn_in) return "None";
    return job.burn_in_spec_given ? "Custom" : "Info Bar";
}

RecipeOutput RecipeOutputFromPreset(const std::string& preset, const ExportJob& job) {
    RecipeOutput output;
    output.preset = preset;
    output.job = job;
    // What ties the job to particular clips, a range or a file is cleared, so the preset's output
    // carries settings only.
    output.job.source.clear();
    output.job.sources.clear();
    output.job.in = -1;
    output.job.out = -1;
    output.job.output.clear();
    output.job.preset = preset;
    return output;
}
