#pragma once
// What the player keeps of an OpenColorIO configuration once it is loaded:
// its names (colour spaces with aliases, displays with their views, looks,
// roles, defaults), read every frame by menus, status texts and the view
// choice without asking the library. And the choices made from it: the
// display, view and look in force, and the colour space where the player's
// grade (linear ACEScg) meets the configuration. Pure; any thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "settings/ocio_preferences.h"

struct OcioConfigListing {
    struct Display {
        std::string name;
        std::vector<std::string> views;
    };

    std::string name;
    std::vector<std::string> colour_spaces;
    std::vector<std::vector<std::string>> aliases;  // one list per colour space
    std::vector<int32_t> builtin_twins;             // one per colour space; -1 for none
    std::vector<Display> displays;
    std::vector<std::string> looks;
    std::vector<std::pair<std::string, std::string>> roles;  // (role, colour space)
    std::string default_display;
    std::string default_view;
    std::string cache_id;

    int32_t ViewCount() const;
    bool HasDisplayView(const std::string& display, const std::string& view) const;
    bool HasLook(const std::string& look) const;
};

// "1 view", "0 views", "12 views": the count, a blank, the singular for
// exactly one and the plural otherwise.
std::string CountWithNoun(uint64_t count, const std::string& singular, const std::string& plural);

// "3 color spaces, 1 display, 2 views" and ", 1 look" when it has looks.
std::string OcioConfigCountsText(const OcioConfigListing& listing);

// The asked display and view when the listing has them, else its defaults
// (else nothing); the asked look only when listed and a display was found.
OcioViewChoice ValidOcioViewChoice(const OcioConfigListing& listing, const OcioViewChoice& asked);

// "display / view" and " + look"; empty without a display.
std::string OcioViewChoiceText(const OcioViewChoice& choice);

// The built-in input space the listing's colour space at `i` stands for; -1
// for none, a position outside the list or an unusable name.
int32_t ResolveColorSpaceAt(const OcioConfigListing& listing, std::size_t i);

// The index of the colour space named (or aliased) `name`, ASCII case folded; -1.
int32_t FindConfigColorSpace(const OcioConfigListing& listing, const std::string& name);

// Where the grade joins the configuration: a linear ACEScg space (aces2065 false),
// else the "aces_interchange" role's space or an ACES2065-1 space (true). Empty
// name when the configuration has neither.
struct GradeJoinSpace {
    std::string name;
    bool aces2065 = false;
    bool operator==(const GradeJoinSpace&) const = default;
};
GradeJoinSpace FindGradeJoinSpace(const OcioConfigListing& listing);

// The first colour space whose built-in twin is `builtin_index`; empty for none.
std::string ConfigSpaceOfBuiltin(const OcioConfigListing& listing, int32_t builtin_index);
