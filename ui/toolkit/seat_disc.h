#pragma once
// A session member's disc: the seat's colour with the member's initials
// centred on it. Every list of people (the session bar, the people list, the
// review window, the chat, the Essential session card) draws it here, so the
// letters read on every seat colour in every theme alike.
#include <array>
#include <string>

#include <imgui.h>

// The seat's colour (red, green, blue, alpha from 0 to 1) packed for drawing.
ImU32 SeatDiscFill(const std::array<float, 4>& colour);

// The disc of `radius` at `centre` and the initials on it in `font` at
// `font_size` (the current font and size when null or not positive), made
// smaller where they would not fit inside the disc. The letters take the
// theme's avatar ink where it reads on the fill, else black or white; the
// caller adds any ring around the disc.
void DrawSeatDisc(ImDrawList* list, ImVec2 centre, float radius, ImU32 fill, const std::string& initials,
                  ImFont* font = nullptr, float font_size = 0.0f);

// Where a badge (the raised hand) of `badge_radius` stands on the disc of
// `radius` at `centre`: on its lower-right diagonal, clear of the initials.
ImVec2 SeatBadgeCentre(ImVec2 centre, float radius, float badge_radius);

// Raised hands are drawn in the theme's warning amber: its slot 247 reads as
// dark grey on the dark panels.
inline constexpr int kHandColourSlot = 21;
// The raised hand: four fingers and a thumb over a palm, `size` high.
void DrawHandIcon(ImDrawList* list, ImVec2 centre, float size, ImU32 colour, float thickness);
// The round raised-hand badge of `radius` at `centre`: the hand on amber.
void DrawHandBadge(ImDrawList* list, ImVec2 centre, float radius);

// A seat's avatar wherever people are shown by their discs (the session
// bar, the review window, the Essential session card): DrawSeatDisc and,
// with a `hand_badge_radius` above 0 (the hand is up), the hand badge at
// SeatBadgeCentre, so every avatar of a raised hand looks alike.
void DrawSeatAvatar(ImDrawList* list, ImVec2 centre, float radius, ImU32 fill, const std::string& initials,
                    float hand_badge_radius, ImFont* font = nullptr, float font_size = 0.0f);
