/*
 * Keeps one texture record per icon and a list of emoji pictures in function-local statics, both
 * filled from fixed tables. LoadIcons hands a default loader to LoadIconsWith, which walks the
 * icon table, writes each row's pictures into the slot of the row's id and then rebuilds the emoji
 * list. IconTexturesOf and EmojiIcons return references into that same storage, so what a caller
 * sees through them changes with a later load. The storage is for the main thread and holds no
 * pictures until the first load.
 */
#include "platform/main_thread.h"
#include "ui/toolkit/icon_textures.h"

#include <array>
#include <cstddef>

namespace {

using enum IconHover;

// The array has one slot per enumerator before kCount, so a new icon must be placed ahead of
// kCount to get one. The empty braces value-initialise the slots, which is what makes an icon
// readable before it is loaded.
std::array<IconTextures, static_cast<std::size_t>(IconId::kCount)>& Records() {
    static std::array<IconTextures, static_cast<std::size_t>(IconId::kCount)> records{};
    DOVRANE_MAIN_THREAD_STATIC(records);
    return records;
}

std::vector<EmojiIcon>& Emoji() {
    static std::vector<EmojiIcon> emoji;
    DOVRANE_MAIN_THREAD_STATIC(emoji);
    return emoji;
}

// Both pointers refer to string literals, so rows own nothing; the shortcode is copied into a
// std::string when the EmojiIcon is made.
struct EmojiFile {
    const char* shortcode;
    const char* file;
};

// The order of these rows becomes the order of EmojiIcons, and so the menu order.
constexpr EmojiFile kEmojiFiles[] = {
    {":smile:", "icons/emoji_smile.png"},     {":laugh:", "icons/emoji_laugh.png"}, {":like:", "icons/emoji_like.png"},
    {":dislike:", "icons/emoji_dislike.png"}, {":heart:", "icons/emoji_heart.png"}, {":fire:", "icons/emoji_fire.png"},
    {":clap:", "icons/emoji_clap.png"},       {":idea:", "icons/emoji_idea.png"},
};

// Clearing first keeps a repeated load from appending a second set, but it also ends the life of
// the old elements, so callers must not hold references to single emoji across a load. An entry is
// added whatever picture comes back, so positions match the rows of kEmojiFiles. The false leaves
// the colours uninverted.
void LoadEmojiIconsWith(const IconTextureLoader& loader) {
    Emoji().clear();
    for (const EmojiFile& file : kEmojiFiles) {
        Emoji().push_back(EmojiIcon{file.shortcode, LoadTextureFromPathWith(loader, file.file, false)});
    }
}

}  // namespace

// Each row carries its own id, and loading stores by that id, so moving a row changes only the
// loading order. An id without a row would keep its zero record. A row marked kOwnFile must name a
// hover file; the rows with a null hover are all kSameFile or kNone.
const std::vector<IconTableRow>& IconTable() {
    using I = IconId;
    static const std::vector<IconTableRow> table{
        {I::kAB, "icons/A_B.png", "icons/A_B_over.png", kOwnFile, false},
        {I::kArrow, "icons/Arrow.png", "icons/Arrow__over.png", kOwnFile, false},
        {I::kBackwardPlay, "icons/Backward_play.png", "icons/Backward_play__over.png", kOwnFile, false},
        {I::kFlipHorizontal, "icons/Flip_Horizontal.png", "icons/Flip_Horizontal_over.png", kOwnFile, false},
        {I::kFullScreen, "icons/Full_Screen.png", "icons/Full_Screen_over.png", kOwnFile, false},
        {I::kNextVideo, "icons/Next_video.png", "icons/Next_video_over.png", kOwnFile, false},
        {I::kPlay, "icons/Play.png", "icons/Play_over.png", kOwnFile, false},
        {I::kSound, "icons/Sound.png", "icons/Sound_over.png", kOwnFile, false},
        {I::kText, "icons/Text.png", "icons/Text__over.png", kOwnFile, false},
        {I::kDraw, "icons/draw.png", "icons/draw_over.png", kOwnFile, false},
        {I::kFocus, "icons/focus.png", "icons/focus_over.png", kOwnFile, false},
        {I::kGeometry, "icons/geometry.png", "icons/geometry__over.png", kOwnFile, false},
        {I::kLoop, "icons/loop.png", "icons/loop_over.png", kOwnFile, false},
        {I::kMouse, "icons/mouse.png", "icons/mouse_over.png", kOwnFile, false},
        {I::kNextImage, "icons/next_image.png", "icons/next_image_over.png", kOwnFile, false},
        {I::kPicker, "icons/picker.png", "icons/picker_over.png", kOwnFile, false},
        {I::kPreviousImage, "icons/previous_image.png", "icons/previous_image_over.png", kOwnFile, false},
        {I::kPreviousVideo, "icons/previous_video.png", "icons/previous_video_over.png", kOwnFile, false},
        {I::kSearch, "icons/search.png", "icons/search_over.png", kOwnFile, false},
        {I::kEraser, "icons/eraser.png", "icons/eraser_over.png", kOwnFile, false},
        {I::kLaser, "icons/laser.png", "icons/laser_over.png", kOwnFile, false},
        {I::kUndo, "icons/Undo.png", "icons/Undo_over.png", kOwnFile, false},
        {I::kRedo, "icons/Redo.png", "icons/Redo_over.png", kOwnFile, false},
        {I::kMark, "icons/mark.png", nullptr, kSameFile, false},
        {I::kMinus, "icons/minus.png", nullptr, kSameFile, false},
        {I::kRemove, "icons/remove.png", nullptr, kSameFile, false},
        {I::kBucket, "icons/bucket.png", nullptr, kNone, false},
        {I::kList, "icons/list.png", nullptr, kNone, false},
        {I::kJustifiedText, "icons/justified-text.png", nullptr, kNone, false},
        {I::kAlignRight, "icons/align-right.png", nullptr, kNone, false},
        {I::kAlignLeft, "icons/align-left.png", nullptr, kNone, false},
        {I::kPin, "icons/pinn.png", "icons/pinn_over.png", kOwnFile, false},
        {I::kEye, "icons/eye.png", "icons/eye_over.png", kOwnFile, true},
        {I::kVolume, "icons/volume.png", "icons/volume_over.png", kOwnFile, true},
        {I::kWave, "icons/wave.png", "icons/wave_over.png", kOwnFile, true},
        {I::kCopy, "icons/copy.png", nullptr, kNone, false},
        {I::kFormat, "icons/format.png", nullptr, kNone, false},
        {I::kUnderline, "icons/underline.png", nullptr, kNone, false},
        {I::kItalic, "icons/italic.png", nullptr, kNone, false},
        {I::kBold, "icons/bold.png", nullptr, kNone, false},
        {I::kStop, "icons/stop.png", "icons/stop_over.png", kOwnFile, false},
        {I::kCrown, "icons/crown.png", nullptr, kSameFile, false},
        {I::kRaiseHand, "icons/raise-hand.png", nullptr, kSameFile, true},
        {I::kShare, "icons/share.png", nullptr, kSameFile, true},
        {I::kLogout, "icons/logout.png", nullptr, kSameFile, true},
        {I::kMicrophone, "icons/microphone.png", nullptr, kSameFile, true},
        {I::kHappyFace, "icons/happy-face.png", nullptr, kSameFile, false},
        {I::kReply, "icons/reply2.png", nullptr, kSameFile, false},
        {I::kAtabaque, "icons/atabaque.png", nullptr, kNone, false},
        {I::kAttach, "icons/attach.png", nullptr, kNone, false},
        {I::kSend, "icons/send.png", nullptr, kNone, false},
        {I::kChat, "icons/chat.png", nullptr, kSameFile, false},
        {I::kWatermark, "icons/watermark.png", "icons/watermark_over.png", kOwnFile, true},
    };
    return table;
}

// An id outside the table gives a shared empty record instead of reading past the array. That
// covers kCount itself, whose index equals the size, and negative values, since -1 cast to size_t
// becomes the largest index.
const IconTextures& IconTexturesOf(IconId id) {
    static const IconTextures kNothing{};
    const auto index = static_cast<std::size_t>(id);
    return index < Records().size() ? Records()[index] : kNothing;
}

const std::vector<EmojiIcon>& EmojiIcons() { return Emoji(); }

void LoadIcons() { LoadIconsWith(IconTextureLoader{}); }

void LoadIconsWith(const IconTextureLoader& loader) {
    for (const IconTableRow& row : IconTable()) {
        // The array has a fixed size, so this reference stays valid while the loader runs.
        IconTextures& record = Records()[static_cast<std::size_t>(row.id)];
        record.normal = LoadTextureFromPathWith(loader, row.normal, row.invert);
        if (row.hover_kind == IconHover::kOwnFile) {
            record.hover = LoadTextureFromPathWith(loader, row.hover, row.invert);
        } else if (row.hover_kind == IconHover::kSameFile) {
            // Runs the load again on the normal picture with the same inversion, instead of
            // copying record.normal; kMark and kShare take this path.
            record.hover = LoadTextureFromPathWith(loader, row.normal, row.invert);
        } else {
            // Rows of kind kNone, such as kBucket, have no hover picture, and the reset makes the
            // record say so whatever it held before.
            record.hover = {};
        }
    }
    LoadEmojiIconsWith(loader);
}
