/*
 * Draws the versions as a grid of cards, one per shot and department, and acts on clicks on them.
 * DrawVersionBoard works out a view under the matrix lock, then draws it with the themed or the
 * classic table; both get pictures from CardLook and hand clicks to OnCell, which plays a version,
 * asks the pipeline for it or shows the menu. Cells name their shot and department, and
 * DepartmentOfCell finds the live entry again before anything acts on it. Each table also records
 * where its headers and cards landed, which VersionBoardUiJson reports.
 */
#include "versions/version_board.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "ui/interface_helpers.h"
#include "ui/theme_style.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/fitted_caption.h"
#include "versions/pending_version_requests.h"
#include "versions/version_card_pictures.h"
#include "versions/pipeline_version_request.h"
#include "versions/version_board_model.h"
#include "versions/version_matrix.h"
#include "versions/version_matrix_table.h"
#include "versions/version_matrix_tracking.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

using nlohmann::json;

constexpr float kCellWidth = 150.0f;
constexpr float kCellHeight = 110.0f;

struct BoardRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool valid = false;
};

// frame is the ImGui frame the layout was drawn in, -1 before the first. cells and pictures run
// department by department with one entry per grid place, absent ones included, so one index fits
// both.
struct BoardLayout {
    int32_t frame = -1;
    std::vector<BoardRect> headers;
    std::vector<BoardRect> departments;
    std::vector<BoardRect> cells;
    std::vector<std::string> pictures;  // per cell: "picture", the text drawn in its place, or "" absent
};

BoardLayout& KeptLayout() {
    static BoardLayout layout;
    DOVRANE_MAIN_THREAD_STATIC(layout);
    return layout;
}

VersionCardPictures& KeptCardPictures() {
    static VersionCardPictures pictures;
    DOVRANE_MAIN_THREAD_STATIC(pictures);
    return pictures;
}

// Reads the last item submitted to ImGui, so it has to be called right after that item and before
// another one.
BoardRect LastBoardItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y, true};
}

void AskPipeline(const VersionBoardHooks& hooks, const std::string& version_id) {
    RequestVersionsFromPipeline(version_id, 0, SteadyNowSeconds(), hooks.send_event);
}

ImU32 DecisionColour(int32_t status) {
    if (status == 1) return IM_COL32(80, 200, 120, 255);
    if (status == 2) return IM_COL32(230, 80, 70, 255);
    return IM_COL32(200, 200, 200, 255);
}

// The card's caption; a long name is shortened to the card by the fitting below.
std::string Caption(const VersionBoardCell& cell) { return cell.display_name + " (" + cell.label + ")"; }

// Paints through the draw list, so the layout cursor does not move and the caller can lay its
// button over the same place. The picture area takes 140 by 75 of the 150 by 110 card, and the
// caption the strip from 83 to 105 below it.
void DrawCellBox(const VersionBoardCell& cell, const CardPictureLook& look) {
    const uint32_t texture = look.texture;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 end(o.x + kCellWidth, o.y + kCellHeight);
    draw->AddRectFilled(o, end, cell.current ? IM_COL32(52, 74, 104, 255) : IM_COL32(38, 40, 46, 255), 4.0f);
    const ImVec2 picture(o.x + 5, o.y + 5);
    const ImVec2 picture_end(o.x + 145, o.y + 80);
    if (texture != 0) {
        draw->AddImage(GlTextureId(texture), picture, picture_end);
    } else {
        // "Not here" cells get their own shade, so that they read apart from pictures still loading.
        draw->AddRectFilled(picture, picture_end,
                            cell.available ? IM_COL32(24, 26, 30, 255) : IM_COL32(70, 40, 90, 255), 2.0f);
        const std::string text = cell.placeholder.empty() ? look.text : cell.placeholder;
        DrawFittedCaption(draw, nullptr, ImGui::GetFontSize(), CaptionBox{picture, picture_end, 0.5f},
                          IM_COL32(200, 200, 200, 255), text);
    }
    draw->AddCircleFilled(ImVec2(o.x + 137, o.y + 13), 5.0f, DecisionColour(cell.status));
    const CaptionBox caption{ImVec2(o.x + 5, o.y + 83), ImVec2(end.x - 5, end.y - 5), 0.0f};
    DrawFittedCaption(draw, nullptr, ImGui::GetFontSize(), caption,
                      cell.current ? IM_COL32(255, 210, 120, 255) : IM_COL32(170, 170, 170, 255), Caption(cell));
    draw->AddRect(o, end, cell.current ? IM_COL32(255, 170, 40, 255) : IM_COL32(90, 90, 90, 255), 4.0f, 0,
                  cell.current ? 3.0f : 1.0f);
}

// twice marks a double click and goes to both arguments of set_playing. The current card only
// plays or restarts, and does so even while blocked; another card loads the row it already has, or
// adds the version's path first. Unlike blocked, the playback hooks are called without a test, so
// they have to be set.
void PlayCell(const VersionBoardHooks& hooks, const VersionBoardCell& cell, const MatchedShot& version, bool twice) {
    const bool blocked = hooks.blocked && hooks.blocked();
    if (cell.current) {
        if (twice) {
            hooks.set_playing(true, true);
        } else {
            hooks.restart_current_row();
        }
        return;
    }
    if (blocked) return;
    if (cell.row >= 0) {
        hooks.set_playing(twice, twice);
        hooks.load_row(cell.row);
        return;
    }
    // When the path is refused the playing state is left alone; for a row already in the playlist
    // it is set before the load.
    if (hooks.add_and_load_path(version.item.path)) hooks.set_playing(twice, twice);
    FillRowTrackingFromVersionMatrix(version.version_id);
}

void CellMenu(const VersionBoardHooks& hooks, const VersionBoardCell& cell, VersionMatrix::Department& department,
              const std::vector<std::string>& row_paths) {
    // The popup attaches to the last item, so the card's button must still be that item when this
    // runs.
    if (!ImGui::BeginPopupContextItem()) return;
    for (size_t i = 0; i < department.versions.size(); ++i) {
        const MatchedShot& version = department.versions[i];
        // The part after ## is not shown but counts for the ID, so versions with equal labels stay
        // separate entries.
        const std::string label = VersionLabelWithState(version.name, version.available,
                                                        ThePendingMediaRequests().Contains(version.version_id)) +
                                  "##" + std::to_string(i);
        const auto index = static_cast<int32_t>(i);
        if (!ImGui::MenuItem(label.c_str(), nullptr, index == cell.active)) continue;
        const bool in_playlist = std::find(row_paths.begin(), row_paths.end(), version.item.path) != row_paths.end();
        const int32_t action = VersionPickAction(version.available, in_playlist, index == cell.active);
        // The generation rises only on a real change; picking the version that is already active
        // does not bump it.
        if (department.active_version != index) {
            department.active_version = index;
            VersionMatrixGeneration().fetch_add(1);
        }
        if (action == 1) AskPipeline(hooks, version.version_id);
    }
    ImGui::EndPopup();
}

void OnCell(const VersionBoardHooks& hooks, const VersionBoardCell& cell, VersionMatrix::Department& department,
            bool pressed, const std::vector<std::string>& row_paths) {
    // A copy, because playing can file new rows in the matrix, and a reference into the vector
    // might not survive that.
    const MatchedShot version = department.versions[static_cast<size_t>(cell.active)];
    if (ImGui::IsItemHovered()) {
        const std::string id = version.version_id.empty() ? "" : "ID: " + version.version_id + "\n";
        SetTooltipInMainViewport("%s", (id + "Shot: " + cell.shot + "\nPath: " + version.item.path).c_str());
    }
    const bool twice = ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    // The double click is reported on the second press, but the button on release, so the click
    // count keeps out the release that ends a double click. On a playable card a double click
    // therefore acts two times: as a single click on the first release, then with twice set on the
    // second press.
    const bool once = pressed && ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left] <= 1;
    if (version.available || cell.row >= 0) {
        if (twice || once) PlayCell(hooks, cell, version, twice);
    } else if (twice || pressed) {
        AskPipeline(hooks, version.version_id);
    }
    CellMenu(hooks, cell, department, row_paths);
}

// The path of the version a cell shows; empty when the matrix no longer has it.
std::string CellVersionPath(const VersionBoardCell& cell, const VersionMatrix::Sequence& sequence) {
    const auto shot = sequence.shots.find(cell.shot);
    if (shot == sequence.shots.end()) return {};
    const auto department = shot->second.departments.find(cell.department);
    if (department == shot->second.departments.end() ||
        cell.active >= static_cast<int32_t>(department->second.versions.size()))
        return {};
    return department->second.versions[static_cast<size_t>(cell.active)].item.path;
}

// A version not here has its placeholder text and no picture to wait for.
CardPictureLook CardLook(const VersionBoardHooks& hooks, const VersionBoardCell& cell,
                         const VersionMatrix::Sequence& sequence) {
    if (!cell.available) return {};
    // 0 stands for no thumbnail: the cell has no row, or no hook was given.
    const uint32_t thumbnail = cell.row >= 0 && hooks.row_texture ? hooks.row_texture(cell.row) : 0;
    const double now = hooks.now_seconds ? hooks.now_seconds() : 0.0;
    return KeptCardPictures().Look(CellVersionPath(cell, sequence), thumbnail, now, hooks.read_picture);
}

// The cell's department with its active version, or null. A click earlier
// in this frame may have filed rows, so it is looked up again each time.
VersionMatrix::Department* DepartmentOfCell(VersionMatrix::Sequence& sequence, const VersionBoardCell& cell) {
    const auto shot = sequence.shots.find(cell.shot);
    if (shot == sequence.shots.end()) return nullptr;
    const auto department = shot->second.departments.find(cell.department);
    // The active index comes from the view, so it is checked against the list of versions as it is
    // now.
    if (department == shot->second.departments.end() ||
        cell.active >= static_cast<int32_t>(department->second.versions.size()))
        return nullptr;
    return &department->second;
}

void DrawTable(const VersionBoardHooks& hooks, const VersionBoardView& view,
               const std::vector<std::string>& row_paths) {
    BoardLayout layout;
    layout.frame = ImGui::GetFrameCount();
    const int columns = static_cast<int>(view.shots.size()) + 1;
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollX |
                                  ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit;
    // EndTable may be called only when BeginTable returned true. On this early return the layout
    // of an earlier frame stays kept, and VersionBoardUiJson stops reporting it once it is too
    // old.
    if (!ImGui::BeginTable("MatrixTableHorizontal", columns, flags, ImVec2(0, ImGui::GetContentRegionAvail().y)))
        return;
    // ImGui wants the frozen row and column and the column setup declared before the first row.
    ImGui::TableSetupScrollFreeze(1, 1);
    ImGui::TableSetupColumn("Department", ImGuiTableColumnFlags_WidthFixed, 120.0f);
    for (const std::string& shot : view.shots)
        ImGui::TableSetupColumn(shot.c_str(), ImGuiTableColumnFlags_WidthFixed, 160.0f);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int column = 0; column < columns; ++column) {
        ImGui::TableSetColumnIndex(column);
        ImGui::TableHeader(ImGui::TableGetColumnName(column));
        layout.headers.push_back(LastBoardItemRect());
    }
    VersionMatrix::Sequence& sequence = TheVersionMatrix().sequences.at(view.sequence);
    for (size_t d = 0; d < view.departments.size(); ++d) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(view.departments[d].c_str());
        layout.departments.push_back(LastBoardItemRect());
        for (size_t s = 0; s < view.shots.size(); ++s) {
            // Cells lie department by department: with 4 shots, shot 2 of department 1 is cell 1 *
            // 4 + 2 = 6.
            const VersionBoardCell& cell = view.cells[d * view.shots.size() + s];
            ImGui::TableSetColumnIndex(static_cast<int>(s) + 1);
            if (!cell.present) {
                // An absent cell still adds an invalid rectangle and an empty text, so both lists
                // stay in step with view.cells.
                layout.cells.emplace_back();
                layout.pictures.emplace_back();
                continue;
            }
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            const CardPictureLook look = CardLook(hooks, cell, sequence);
            DrawCellBox(cell, look);
            layout.pictures.push_back(look.texture != 0          ? "picture"
                                      : cell.placeholder.empty() ? look.text
                                                                 : cell.placeholder);
            // Back to the card's corner, so that the button covers the drawing; the button takes
            // the clicks and gives the cell its size.
            ImGui::SetCursorScreenPos(origin);
            // The ID holds the shot and department but not the version, so it stays the same if
            // another version becomes active between press and release.
            const std::string id = "##btn_matrix_" + cell.shot + "_" + cell.department;
            const bool pressed = ImGui::InvisibleButton(id.c_str(), ImVec2(kCellWidth, kCellHeight));
            layout.cells.push_back(LastBoardItemRect());
            if (VersionMatrix::Department* department = DepartmentOfCell(sequence, cell))
                OnCell(hooks, cell, *department, pressed, row_paths);
        }
    }
    ImGui::EndTable();
    KeptLayout() = std::move(layout);
}

BoardRect BoardRectOf(const VersionMatrixRect& rect) {
    return {rect.min_x, rect.min_y, rect.max_x, rect.max_y, rect.visible != 0};
}

// The themed board: shots down, departments across, cards with status chips.
// The layout report keeps the classic cell order (department-major).
void DrawThemedTable(const VersionBoardHooks& hooks, const VersionBoardView& view,
                     const std::vector<std::string>& row_paths) {
    const std::size_t shots = view.shots.size(), departments = view.departments.size();
    VersionMatrix::Sequence& sequence = TheVersionMatrix().sequences.at(view.sequence);
    VersionMatrixTableModel model;
    model.scale = UiScale();
    model.columns = view.departments;
    model.rows = view.shots;
    model.cells.resize(shots * departments);
    BoardLayout layout;
    layout.frame = ImGui::GetFrameCount();
    layout.pictures.assign(shots * departments, std::string());
    for (std::size_t d = 0; d < departments; ++d) {
        for (std::size_t s = 0; s < shots; ++s) {
            const VersionBoardCell& cell = view.cells[d * shots + s];
            if (!cell.present) continue;
            const CardPictureLook look = CardLook(hooks, cell, sequence);
            const std::string text = cell.placeholder.empty() ? look.text : cell.placeholder;
            // The table takes its cells shot by shot, the layout department by department: with 4
            // shots and 3 departments, shot 2 of department 1 goes to 2 * 3 + 1 = 7 in the model
            // and to 1 * 4 + 2 = 6 in the layout.
            model.cells[s * departments + d] = {true, cell.label, cell.status, cell.current, look.texture, text};
            layout.pictures[d * shots + s] = look.texture != 0 ? "picture" : text;
        }
    }
    // row is a shot and column a department, so the index is turned back to the view's order.
    // OnCell reads ImGui's last item, so the table has to call this while the card is that item.
    const auto on_card = [&](int32_t row, int32_t column, bool clicked) {
        const VersionBoardCell& cell =
            view.cells[static_cast<std::size_t>(column) * shots + static_cast<std::size_t>(row)];
        if (VersionMatrix::Department* department = DepartmentOfCell(sequence, cell))
            OnCell(hooks, cell, *department, clicked, row_paths);
    };
    const VersionMatrixTableOut out = DrawVersionMatrixTable(model, on_card, ImVec2(0.0f, 0.0f));
    for (const VersionMatrixRect& rect : out.column_headers) layout.headers.push_back(BoardRectOf(rect));
    for (const VersionMatrixRect& rect : out.row_headers) layout.departments.push_back(BoardRectOf(rect));
    layout.cells.assign(shots * departments, BoardRect{});
    // Turns the cards' rectangles back to the view's order. out.cards is indexed without a check,
    // so it needs an entry for every place in the grid, absent cells included.
    for (std::size_t d = 0; d < departments; ++d)
        for (std::size_t s = 0; s < shots; ++s)
            layout.cells[d * shots + s] = BoardRectOf(out.cards[s * departments + d]);
    KeptLayout() = std::move(layout);
}

// An invalid rectangle becomes null and not a gap, so positions in the report still match the
// grid.
json RectsJson(const std::vector<BoardRect>& rects) {
    json list = json::array();
    for (const BoardRect& rect : rects)
        list.push_back(rect.valid ? json{rect.left, rect.top, rect.right, rect.bottom} : json(nullptr));
    return list;
}

}  // namespace

void DrawVersionBoard(const VersionBoardHooks& hooks) {
    // The row hooks are asked before the lock is taken, so neither runs while it is held.
    const std::vector<std::string> row_paths = hooks.row_paths ? hooks.row_paths() : std::vector<std::string>{};
    const int32_t current_row = hooks.current_row ? hooks.current_row() : -1;
    VersionBoardView view;
    {
        // Writers of the matrix run on this thread; the lock keeps out the
        // few readers that run elsewhere while the view is worked out.
        std::lock_guard lock(VersionMatrixMutex());
        view = BuildVersionBoardView(TheVersionMatrix(), ThePendingMediaRequests(), row_paths, current_row);
    }
    // With a message no table is drawn and no layout kept, so the report goes null a few frames
    // later.
    if (!view.message.empty()) {
        ImGui::TextUnformatted(view.message.c_str());
        return;
    }
    if (UsesThemedStyle()) DrawThemedTable(hooks, view, row_paths);
    else
        DrawTable(hooks, view, row_paths);
}

// Gives null before the first board, without an ImGui context, and once the layout is more than 2
// frames old: drawn in frame 100, it is reported up to frame 102. The context is tested before
// GetFrameCount, which needs one.
json VersionBoardUiJson() {
    const BoardLayout& layout = KeptLayout();
    if (layout.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - layout.frame > 2)
        return nullptr;
    return {{"frozen", {1, 1}},
            {"headers", RectsJson(layout.headers)},
            {"depts", RectsJson(layout.departments)},
            {"cells", RectsJson(layout.cells)},
            {"pictures", layout.pictures}};
}
