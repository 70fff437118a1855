#pragma once
// The paint layer's members of the status answer: "annotations" (the
// drawings of the frame on screen per track), "paint_over" (the tool and its
// settings, the pen, onion skin, colours, hold, the selection and the
// session's proposals) and "paint_bar" (the live tool and settings and what
// each drawing tool would draw with).
#include <nlohmann/json_fwd.hpp>

struct KeyboardCommandState;
struct MainLoopState;
struct PaintToolParts;

// The drawings of the frame on screen for the status answer.
nlohmann::json AnnotationsSnapshotJson(const MainLoopState& state);
// The status answer's "paint_over": the tool and its settings, the pen, onion
// skin, colours, hold, the selection and the session's proposals; the drawn
// members are added beside it as kept text (PaintOverDrawnTexts).
nlohmann::json PaintOverSnapshot(const PaintToolParts& parts, bool picture_hovered);
// The status answer's "paint_bar": the live tool and settings and what each
// drawing tool would draw with; the bar's geometry is added beside it as kept
// text (PaintBarGeometryTexts).
nlohmann::json PaintBarStateJson(const MainLoopState& state, const KeyboardCommandState& keys);
