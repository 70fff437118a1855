#pragma once
// The picture icons shipped in the program's "icons" folder, turned into
// textures once at start-up, and the chat's emoji pictures.
#include <string>
#include <vector>

#include "ui/toolkit/texture_info.h"
#include "ui/toolkit/texture_loading.h"

// The icons, in loading order.
enum class IconId : int {
    kAB,
    kArrow,
    kBackwardPlay,
    kFlipHorizontal,
    kFullScreen,
    kNextVideo,
    kPlay,
    kSound,
    kText,
    kDraw,
    kFocus,
    kGeometry,
    kLoop,
    kMouse,
    kNextImage,
    kPicker,
    kPreviousImage,
    kPreviousVideo,
    kSearch,
    kEraser,
    kLaser,
    kUndo,
    kRedo,
    kMark,
    kMinus,
    kRemove,
    kBucket,
    kList,
    kJustifiedText,
    kAlignRight,
    kAlignLeft,
    kPin,
    kEye,
    kVolume,
    kWave,
    kCopy,
    kFormat,
    kUnderline,
    kItalic,
    kBold,
    kStop,
    kCrown,
    kRaiseHand,
    kShare,
    kLogout,
    kMicrophone,
    kHappyFace,
    kReply,
    kAtabaque,
    kAttach,
    kSend,
    kChat,
    kWatermark,
    kCount
};

enum class IconHover { kOwnFile, kSameFile, kNone };

struct IconTableRow {
    IconId id;
    const char* normal;  // relative to the program's resources
    const char* hover;   // the hover file when IconHover::kOwnFile
    IconHover hover_kind;
    bool invert;  // red, green and blue inverted at load (both pictures)
};

// The table of every icon, in loading order.
const std::vector<IconTableRow>& IconTable();

struct EmojiIcon {
    std::string shortcode;  // ":smile:"...
    TextureInfo texture;
};

// The icon's textures (all zero until LoadIcons ran or when its file failed).
const IconTextures& IconTexturesOf(IconId id);
// The chat's emoji pictures in menu order (empty until they are loaded).
const std::vector<EmojiIcon>& EmojiIcons();

// Loads every icon of the table, then the eight emoji pictures, with the
// program's own resolver and failure report. Main thread, with the OpenGL
// context current; once at start-up, before the fonts.
void LoadIcons();
// The same with a loader of its own (a test's resources folder).
void LoadIconsWith(const IconTextureLoader& loader);
