#pragma once
// The Version Board as a themed matrix table: one row per shot, one column
// per department, a card per version with its thumbnail, its name and its
// review status chip. A pure view: it draws one table from the model, calls
// the hook for every card, and gives back the rectangles it drew.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

// The display text of a fixed board word: "shot" gives "Shot",
// "Version Board" gives "Versions"; any other text comes back unchanged.
std::string BoardTextFor(const std::string& word);

struct VersionMatrixCell {
    bool present = false;
    std::string label;
    int32_t status = 0;  // 0 Pending, 1 Approved, 2 Not Approved; others read as Pending
    bool highlighted = false;
    uint64_t thumbnail = 0;
    std::string message;  // in place of a missing thumbnail; "Loading..." when empty
};

struct VersionMatrixTableModel {
    float scale = 1.0f;
    ImFont* font = nullptr;
    std::vector<std::string> columns;      // departments
    std::vector<std::string> rows;         // shots
    std::vector<VersionMatrixCell> cells;  // row-major, rows × columns
};

struct VersionMatrixRect {
    float min_x = 0.0f, min_y = 0.0f, max_x = 0.0f, max_y = 0.0f;
    int32_t visible = 0;
};

struct VersionMatrixTableOut {
    int32_t table_columns = 0;
    int32_t frozen_columns = 1;
    int32_t frozen_rows = 1;
    float first_column_width = 0.0f;
    float column_width = 0.0f;
    float cell_padding_y = 0.0f;
    bool shown = false;
    std::vector<VersionMatrixRect> column_headers;  // the first column's included
    std::vector<VersionMatrixRect> row_headers;
    std::vector<VersionMatrixRect> cards;  // row-major; zero where nothing was drawn
};

using VersionMatrixCardHook = std::function<void(int32_t row, int32_t column, bool clicked)>;

// The status chip's word: "Approved", "Not Approved", else "Pending".
const char* VersionMatrixStatusText(int32_t status);

// A height not above 0 fills the rest of the window.
VersionMatrixTableOut DrawVersionMatrixTable(const VersionMatrixTableModel& model, const VersionMatrixCardHook& hook,
                                             ImVec2 size);
