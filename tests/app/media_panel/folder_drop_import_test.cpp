// A folder dropped on the real window: GLFW's drop callback sorts it into the
// Import Directory list, and "Import Selected" turns the ticked media into
// rows with the first put on screen.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/media_panel/window_drop.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"
#include "ui/media_panel/import_directory_modal.h"
#include "tests/support/skip_kind.h"

namespace {

class FolderDropImport : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(glfwInit());
        // glfwInit resets the window hints, so this one has to come after it and before the window
        // is created.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(320, 200, "drop", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, so the window can still be null;
        // glfwTerminate does nothing if GLFW was never initialised.
        if (window_ != nullptr) glfwDestroyWindow(window_);
        glfwTerminate();
    }

    // The name may contain subfolders, which are created first. The content is a single letter, so
    // nothing here can depend on decoding the media.
    void Write(const std::string& name) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        testsupport::WriteWholeFile(dir_ / name, "x");
    }

    testsupport::TempDir dir_;
    GLFWwindow* window_ = nullptr;
};

TEST_F(FolderDropImport, MixedFolderBecomesRowsThroughTheModal) {
    // Six files should give three entries: frames 1001, 1002 and 1004 join into one sequence
    // despite the missing 1003, the text file is left out, and the still is found one folder
    // deeper.
    for (const char* name : {"mixed/clip.mov", "mixed/plate.1001.exr", "mixed/plate.1002.exr", "mixed/plate.1004.exr",
                             "mixed/todo.txt", "mixed/deep/still.png"})
        Write(name);

    WindowDropContext context;
    DropSurroundings around;
    around.auto_detect_sequence = true;
    InstallWindowDropCallback(window_, [&](std::vector<std::string> paths) {
        std::vector<const char*> raw;
        for (const std::string& path : paths) raw.push_back(path.c_str());
        HandleWindowDrop(context, ReadDropWindowFacts(window_), static_cast<int>(raw.size()), raw.data(), around);
    });
    // The entry point GLFW calls when files land on the window.
    const GLFWdropfun entry = glfwSetDropCallback(window_, nullptr);
    // Setting a callback returns the previous one, so clearing it is how the test gets hold of the
    // installed function; it is then put back.
    glfwSetDropCallback(window_, entry);
    ASSERT_NE(entry, nullptr);
    const std::string folder = (dir_ / "mixed").string();
    const char* dropped[] = {folder.c_str(), nullptr};
    // The count of 2 takes in the null entry, which the installed callback has to pass over.
    entry(window_, 2, dropped);

    ImportDirectoryState& list = context.import_directory;
    ASSERT_TRUE(list.open_request);
    ASSERT_EQ(list.paths.size(), 3u);  // the movie, one sequence (with its hole) and the still

    std::vector<std::string> rows;
    std::vector<int32_t> loaded;
    ImportDirectoryModalHooks modal_hooks;
    modal_hooks.row_count = [&] { return static_cast<uint64_t>(rows.size()); };
    modal_hooks.add_media = [&](const std::string& path) { rows.push_back(path); };
    modal_hooks.load_row = [&](int32_t row) { loaded.push_back(row); };
    modal_hooks.delete_texture = [](uint32_t) {};
    ImportDirectoryModalState modal;
    testsupport::HeadlessFrames frames(ImVec2(1600.0f, 1000.0f));
    ImportDirectoryModalOutput out;
    const auto frame = [&](ImVec2 mouse, bool down) {
        frames.Step(mouse, down, [&] { out = DrawImportDirectoryModal(list, modal, modal_hooks); });
    };
    // The first frames keep the mouse off the window while the modal opens and lays itself out;
    // the button's rectangle is only read afterwards.
    for (int i = 0; i < 5; ++i) frame(ImVec2(-1, -1), false);
    ASSERT_TRUE(out.import_enabled);
    const ImVec2 button((out.import_button.x0 + out.import_button.x1) / 2,
                        (out.import_button.y0 + out.import_button.y1) / 2);
    // Press and release need separate frames, because an ImGui button fires on release.
    frame(button, true);
    frame(button, false);

    ASSERT_EQ(rows.size(), 3u);
    // Three rows are added but only row 0 is loaded.
    EXPECT_EQ(loaded, std::vector<int32_t>{0});
    EXPECT_TRUE(list.paths.empty());
}

}  // namespace
