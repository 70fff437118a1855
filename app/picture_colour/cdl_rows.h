#pragma once
// Every change of a row's CDL goes through SetRowGrade, which stamps it,
// stores it, autosaves and wakes the loop. CDL files are read by the loader's
// thread; ApplyLoadedCdl lands each result, once a tick, on the rows it was
// asked for, unless a row was changed again since or left the playlist. The
// viewer's CDL of track A follows the row on screen. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/shot_cdl.h"

// Moves whenever a row's stored CDL really changes.
uint64_t CdlChangeCount();

// Stamp 0 takes a new one. The stamp is recorded for the row's path even
// when the record does not change.
void SetRowGrade(int32_t row, const ShotCdl& cdl, uint64_t stamp = 0);

struct CdlLoadAsk {
    std::string path;
    std::vector<int32_t> rows;
    std::string id;
    bool from_automation = false;
    bool on_given = false, on = true;
};
// False when 16 loads are already in flight (or the loader stopped).
bool QueueCdlFileLoad(const CdlLoadAsk& ask);
int32_t CdlLoadsInFlight();

// Applies the finished loads; automation's outcomes go out as "cdl-loaded"
// events through `send_event`, the interface's as viewer notices.
void ApplyLoadedCdl(const std::function<void(const std::string&)>& send_event);

// Track A draws the CDL of the row on screen, or, while a review session shows
// this seat the pilot's, the pilot's CDL on both tracks; installed as the
// viewer's CDL refresher, so it runs right before each draw of the picture.
void FollowRowCdlOnScreen();

// A change the viewer's CDL must be worked out again for, taken by the next
// refresh (or capture of the view): it moves the change count.
void MarkCdlChangePending();
// Moves the change count when a change was marked; true then.
bool TakePendingCdlChange();

// The pilot's CDLs shown instead of the row's, while this seat follows; a
// change marks a CDL change. Dropping them brings the row's own back.
struct PilotCdl {
    bool a_on = false;
    CdlValues a;
    bool b_on = false;
    CdlValues b;
    // Why a track's CDL in the pilot's message was refused; empty when it was not.
    std::string a_refusal, b_refusal;
    bool operator==(const PilotCdl& other) const;
};
// A refusal is logged once, until the pilot sends another one.
void StorePilotCdl(const PilotCdl& cdl);
void DropPilotCdl();

// The colour panel's CDL line: "CDL of the session's pilot" while this seat
// follows a pilot whose track A has a CDL (empty when it has none), else the
// summary of the row on screen's CDL; with AppendCdlDriverNote's second line.
std::string DrawCdlSection();
// A line that is not empty gets a second one when the driver refused the
// viewer's CDL stage, since the picture then shows no CDL.
std::string AppendCdlDriverNote(const std::string& text, bool program_has_cdl);
// "cdl" (the row on screen's CDL, null without a row), "cdl_drawn" (track A
// draws a CDL) and, when not empty, "cdl_refused" (why the row's stored CDL
// was refused when the row was read).
void AddCdlStateReport(nlohmann::json& report);

// The Color menu's CDL entries. Targets: the picked rows, else the row on screen.
void AskCdlFile();
void ToggleRowCdl();
void RemoveCdlOfTargetRows();
// Whether the row on screen has a CDL (and whether it is on), and whether any row has one.
bool RowOnScreenHasCdl(bool& on);
bool AnyRowHasCdl();

// The close order's step: the reader gets `deadline_ms` to finish its file.
void StopCdlLoads(int32_t deadline_ms);
