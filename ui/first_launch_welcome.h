#pragma once
// The welcome shown once on a fresh profile: how the user will use the player
// (the interface level), and optionally their name and e-mail. A pure view:
// the caller acts on the choice.
#include <cstddef>
#include <cstdint>

#include "model/item_rect.h"

struct ImFont;

struct WelcomeInput {
    float scale = 1.0f;
    ImFont* title_font = nullptr;  // null: the current font
    char* name = nullptr;          // null with `email`: no identity fields
    char* email = nullptr;
    std::size_t capacity = 128;
    const char* name_hint = "";  // the account's name, shown in the empty name field
};

struct WelcomeResult {
    bool shown = false;
    int32_t choice = -1;  // -1 none, 0 "I mostly review", 1 "I need all the tools"
    bool skipped = false;
    // The two answer cards, the name field, the e-mail field and Skip.
    ItemRect controls[5];
};

inline constexpr const char* kWelcomeTitle = "Welcome to Dovrane Review";
inline constexpr const char* kWelcomeAnswers[2] = {"I mostly review", "I need all the tools"};

WelcomeResult DrawWelcomeModal(const WelcomeInput& input);
