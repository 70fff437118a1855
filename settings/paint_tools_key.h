#pragma once
// The settings file's member that holds the drawing tools' state: read by
// the catalogue, written by the tools' own saver and merged by the player
// when it saves a child's settings, so all three name it from here.

inline constexpr const char* kPaintToolsKey = "paint_tools";
