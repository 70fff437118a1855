#pragma once
// The colour-management choices kept in the settings file: which OpenColorIO
// configuration to load (`ocio_config`) and the display, view and look shown
// (`ocio_view`). Both come from the user's file, so every text is checked before
// it reaches the colour library.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct OcioConfigChoice {
    std::string source;  // "file", "builtin", or empty for none
    std::string name;    // the built-in configuration's name (source "builtin")
    std::string path;    // the configuration file (source "file")

    bool operator==(const OcioConfigChoice&) const = default;
    bool Empty() const { return source.empty(); }
};

// True when the path ends with ".ocio" or ".ocioz", ignoring ASCII case.
bool IsOcioConfigFileName(std::string_view path);

// What is wrong with a choice before anything is opened, or empty when it may
// be: "no config chosen", "the config path is empty", "the config path is too
// long" (over 4096 bytes), "the config path holds a NUL character", "not an
// OCIO config (a .ocio or .ocioz file)", "a built-in config name starts with
// ocio://", "the built-in config name is too long" (over 256 bytes), "the
// built-in config name holds a character OCIO does not use" or "unknown config
// source". Pure; any thread.
std::string CheckOcioConfigChoice(const OcioConfigChoice& choice);

// The empty choice, with `refusal` as the reader's error text when there is
// one (whatever it held before).
OcioConfigChoice RefuseOcioConfigChoice(std::string* error, const std::string& refusal);

// Reads the `ocio_config` value: null is no configuration, without a problem.
// `error` is emptied first. On a refusal the result is empty and `error` says why: "ocio_config is not
// an object", "ocio_config has no source", "ocio_config has an unknown source",
// "ocio_config has no " + the missing key, or "ocio_config: " + what is wrong
// with that key's text or with the choice (CheckOcioConfigChoice).
OcioConfigChoice OcioConfigChoiceFromJson(const nlohmann::json& value, std::string& error);
// {`source`, and `name` or `path`}; null for no configuration.
nlohmann::json OcioConfigChoiceToJson(const OcioConfigChoice& choice);

struct OcioViewChoice {
    std::string display;
    std::string view;
    std::string look;

    bool operator==(const OcioViewChoice&) const = default;
};

// Reads the `ocio_view` value; each of `display`, `view` and `look` may be
// missing (empty) but, when present, must pass CheckNameText. A refused field
// stays empty while the others are read; `error` is "ocio_view is not an
// object" or, for the first refused field, "ocio_view." + the key + " is not a
// string" or the check's words.
OcioViewChoice OcioViewFromJson(const nlohmann::json& value, std::string& error);
nlohmann::json OcioViewToJson(const OcioViewChoice& view);
