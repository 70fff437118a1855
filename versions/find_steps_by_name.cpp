/*
 * Works out, for each playlist row, which steps its shot has, and builds a stack of steps from the
 * answers. An index of paths locates the row's shot; the shot's versions and matching rows are
 * grouped by step, sorted and given a default version; the row then takes a limited number of
 * groups. The default versions of all rows finally become the candidates from which the stack is
 * put together. The groups of the last shot are kept in one static object, which ties these calls
 * to the main thread.
 */
#include "versions/find_steps_by_name.h"

#include <algorithm>
#include <atomic>

#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "versions/row_filing.h"
#include "versions/step_playlist_file.h"

namespace {

// Finds the group by comparing name keys, and the first spelling met stays as the group's name.
// The pointer goes into the vector, so a later call that adds a group can invalidate it; callers
// finish with it before calling again. Null means the text gives no step name.
FoundStepGroup* StepGroupFor(std::vector<FoundStepGroup>& groups, const std::string& text,
                             const ShotSteps::Rules& rules) {
    const std::string name = CanonicalStepName(text, rules.synonyms);
    if (name.empty()) return nullptr;
    const std::string key = StepNameKey(name);
    for (FoundStepGroup& group : groups)
        if (StepNameKey(group.name) == key) return &group;
    groups.push_back({name, {}, 0});
    return &groups.back();
}

// Expects the sorted list and searches from its end, so the highest number that passes wins. With
// version 1 available and version 3 not, preferring available media gives version 1, otherwise
// version 3. Only when no known number exists are versions without one considered.
int32_t FallbackCandidateIndex(const FoundStepGroup& group, bool prefer_available) {
    const auto& v = group.versions;
    const auto pass = [&](auto test) -> int32_t {
        for (std::size_t i = v.size(); i-- > 0;)
            if (test(v[i])) return static_cast<int32_t>(i);
        return -1;
    };
    const auto known_available = [&](const FoundStepCandidate& c) {
        return c.number >= 0 && (!prefer_available || c.available);
    };
    const auto known = [](const FoundStepCandidate& c) { return c.number >= 0; };
    const auto available = [&](const FoundStepCandidate& c) { return !prefer_available || c.available; };
    if (const int32_t found = pass(known_available); found >= 0) return found;
    if (const int32_t found = pass(known); found >= 0) return found;
    if (const int32_t found = pass(available); found >= 0) return found;
    return v.empty() ? 0 : static_cast<int32_t>(v.size()) - 1;
}

void SettleGroup(FoundStepGroup& group, bool prefer_available) {
    // Known numbers rise and unknown ones go last: 3, -1, 1 becomes 1, 3, -1. Being stable, the
    // sort leaves equal numbers in the order they were collected, matrix versions before rows.
    std::stable_sort(group.versions.begin(), group.versions.end(), [](const auto& a, const auto& b) {
        if ((a.number < 0) != (b.number < 0)) return b.number < 0;
        return a.number < b.number;
    });
    if (group.versions.empty()) return;
    // A version already in the playlist beats a higher one that is not. With version 1 in the
    // playlist, version 3 outside it and an unnumbered one in it, the default is version 1. The
    // loop overwrites its finds, so the last match, the highest number, remains.
    int32_t known_row = -1, any_row = -1;
    for (std::size_t i = 0; i < group.versions.size(); ++i) {
        if (group.versions[i].playlist_row < 0) continue;
        any_row = static_cast<int32_t>(i);
        if (group.versions[i].number >= 0) known_row = static_cast<int32_t>(i);
    }
    group.default_version = known_row >= 0 ? known_row
                            : any_row >= 0 ? any_row
                                           : FallbackCandidateIndex(group, prefer_available);
}

// A fixed order overrides the chosen step order, and the default order serves only when both are
// empty.
const std::vector<std::string>& StepOrderOf(const ShotSteps::Rules& rules) {
    if (!rules.fixed_order.empty()) return rules.fixed_order;
    return rules.step_order.empty() ? rules.default_order : rules.step_order;
}

std::vector<FoundStepGroup> StepGroupsOfShot(const VersionMatrix::Shot* shot, const std::string& shot_text,
                                             const FindByNameIndex& index, const std::vector<RowNamingKeys>& rows,
                                             const ShotSteps::Rules& rules) {
    std::vector<FoundStepGroup> groups;
    // Paths the matrix has already contributed; a row playing one of them must not appear as a
    // second candidate.
    std::unordered_map<std::string, bool> remembered;
    if (shot != nullptr) {
        for (const auto& [department_name, department] : shot->departments) {
            FoundStepGroup* group = StepGroupFor(groups, department_name, rules);
            // The paths of a department dropped here are not remembered, so a row that plays one
            // can still enter by its own department text.
            if (group == nullptr) continue;
            for (std::size_t j = 0; j < department.versions.size(); ++j) {
                const MatchedShot& version = department.versions[j];
                const auto row = index.row_of_path.find(version.item.path);
                group->versions.push_back({department_name, static_cast<int32_t>(j), version.name,
                                           ParseVersionDigits(version.name), version.item.path, version.available,
                                           static_cast<int32_t>(j) == department.active_version,
                                           row == index.row_of_path.end() ? -1 : row->second});
                if (!version.item.path.empty()) remembered[version.item.path] = true;
            }
        }
    }
    // With an empty key the rows are not searched, since all rows without a shot name would
    // otherwise count as one shot.
    const std::string wanted = StepNameKey(shot_text);
    if (!wanted.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowNamingKeys& row = rows[i];
            if (StepNameKey(row.shot) != wanted || remembered.count(row.path)) continue;
            FoundStepGroup* group = StepGroupFor(groups, row.department, rules);
            if (group == nullptr) continue;
            // The empty department and index -1 mark a candidate that has no place in the matrix.
            // Its number comes from the row's version text, and it counts as available when it has
            // a path.
            group->versions.push_back({{},
                                       -1,
                                       row.version,
                                       ParseVersionDigits(row.version),
                                       row.path,
                                       !row.path.empty(),
                                       false,
                                       static_cast<int32_t>(i)});
        }
    }
    for (FoundStepGroup& group : groups) SettleGroup(group, rules.prefer_available);
    const auto& order = StepOrderOf(rules);
    std::stable_sort(groups.begin(), groups.end(), [&](const FoundStepGroup& a, const FoundStepGroup& b) {
        const int32_t pa = StepOrderIndex(a.name, order, rules.synonyms),
                      pb = StepOrderIndex(b.name, order, rules.synonyms);
        // Steps with the same place in the order go by name, so the result does not depend on
        // which was collected first.
        return pa != pb ? pa < pb : a.name < b.name;
    });
    return groups;
}

RowStepChoice PickRowStepGroups(std::vector<FoundStepGroup> groups, int32_t row, const std::string& path,
                                int32_t steps_per_row) {
    RowStepChoice choice;
    int32_t own = -1, own_version = -1;
    for (std::size_t g = 0; g < groups.size() && own < 0; ++g)
        for (std::size_t v = 0; v < groups[g].versions.size(); ++v) {
            const FoundStepCandidate& c = groups[g].versions[v];
            // The path test is needed besides the row number: a matrix version records only the
            // first row that plays its path, so a second row with the same media is recognised by
            // path alone.
            if (c.playlist_row == row || (!path.empty() && c.path == path)) {
                own = static_cast<int32_t>(g);
                own_version = static_cast<int32_t>(v);
                break;
            }
        }
    choice.found = static_cast<int32_t>(groups.size());
    // At least one step and at most 16 are taken, whatever the rules say, but never more than were
    // found.
    const int32_t taken = std::min(choice.found, std::clamp(steps_per_row, 1, 16));
    for (int32_t g = 0; g < taken; ++g) choice.steps.push_back(groups[static_cast<std::size_t>(g)]);
    // The row's own step must not be cut off, so it takes the last place. With 6 steps, 4 per row
    // and the own step at index 5, the row gets steps 0, 1, 2 and 5, its current step is 3 and 2
    // are hidden.
    if (own >= taken && taken > 0) {
        choice.steps.back() = groups[static_cast<std::size_t>(own)];
        own = taken - 1;
    }
    if (own >= 0) {
        // The row shows the version it actually plays, not the default the group settled on.
        choice.steps[static_cast<std::size_t>(own)].default_version = own_version;
        choice.current_step = own;
    }
    choice.hidden = choice.found - taken;
    return choice;
}

// The last shot's groups, kept across rows and runs (main thread).
struct KeptGroups {
    bool valid = false;
    std::string key;
    FindByNameStamp stamp;
    std::vector<FoundStepGroup> groups;
    uint64_t builds = 0;
};

KeptGroups& TheKeptGroups() {
    static KeptGroups kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

// The snapshot generation is left out because only stamps in which it equals the matrix generation
// get as far as this comparison.
bool SameSources(const FindByNameStamp& a, const FindByNameStamp& b) {
    return a.matrix_generation == b.matrix_generation && a.playlist_changes == b.playlist_changes &&
           a.naming_generation == b.naming_generation;
}

}  // namespace

// The snapshot generation comes from the caller, as it belongs to the moment the row keys were
// read; the matrix and naming generations are loaded now.
FindByNameStamp CurrentFindByNameStamp(int64_t playlist_changes, uint64_t snapshot_matrix_generation) {
    return {VersionMatrixGeneration().load(), snapshot_matrix_generation, playlist_changes, naming_generation.load()};
}

uint64_t FoundGroupsBuilds() { return TheKeptGroups().builds; }

FindByNameIndex BuildFindByNameIndex(const VersionMatrix& matrix, const std::vector<RowNamingKeys>& rows,
                                     std::optional<FindByNameStamp> stamp) {
    FindByNameIndex index;
    index.stamp = stamp;
    for (const auto& [sequence_name, sequence] : matrix.sequences)
        for (const auto& [shot_name, shot] : sequence.shots)
            for (const auto& [department_name, department] : shot.departments)
                for (const MatchedShot& version : department.versions) {
                    if (version.item.path.empty()) continue;
                    // Kept apart so that a place in "DefaultSeq" can rank below the row's own shot
                    // name when a row is located.
                    auto& map = sequence_name == "DefaultSeq" ? index.filed_default : index.filed;
                    // The first place met keeps the path; later ones do not overwrite it.
                    map.try_emplace(version.item.path, FindByNameIndex::Place{sequence_name, shot_name});
                }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].path.empty()) index.row_of_path.try_emplace(rows[i].path, static_cast<int32_t>(i));
    return index;
}

// Rows of one shot follow each other: their groups are worked out once and
// kept while the matrix, the playlist and the naming rules stay as they were.
// Without a stamp, or with row keys older than the matrix, nothing is kept.
static std::vector<FoundStepGroup> GroupsOfLocation(const VersionMatrix::Shot* shot, const std::string& sequence,
                                                    const std::string& shot_text, const FindByNameIndex& index,
                                                    const std::vector<RowNamingKeys>& rows,
                                                    const ShotSteps::Rules& rules) {
    const bool keepable =
        index.stamp.has_value() && index.stamp->snapshot_matrix_generation == index.stamp->matrix_generation;
    if (!keepable) return StepGroupsOfShot(shot, shot_text, index, rows, rules);
    KeptGroups& kept = TheKeptGroups();
    // The zero character keeps sequence and shot apart: "ab" with "c" and "a" with "bc" would
    // otherwise share a key. The leading letter separates a shot found in the matrix from one
    // known only by its text, whose groups come from rows alone.
    const std::string key = (shot != nullptr ? "t" : "r") + sequence + std::string(1, '\0') + shot_text;
    if (!kept.valid || kept.key != key || !SameSources(kept.stamp, *index.stamp)) {
        kept.groups = StepGroupsOfShot(shot, shot_text, index, rows, rules);
        kept.key = key;
        kept.stamp = *index.stamp;
        kept.valid = true;
        ++kept.builds;
    }
    // Returned as a copy, so the caller can change default versions for its row without touching
    // the kept groups.
    return kept.groups;
}

// Locates the shot by the path's place outside "DefaultSeq", then by the row's shot name, then by
// the path's place in "DefaultSeq". `row` must be a valid index into `rows`.
RowStepChoice FoundStepsOfRow(const VersionMatrix& matrix, const FindByNameIndex& index,
                              const std::vector<RowNamingKeys>& rows, int32_t row, const ShotSteps::Rules& rules) {
    const RowNamingKeys& keys = rows[static_cast<std::size_t>(row)];
    std::string sequence, shot_text;
    const VersionMatrix::Shot* shot = nullptr;
    const auto locate = [&](const FindByNameIndex::Place& place) {
        sequence = place.sequence;
        shot_text = place.shot;
        // The index must come from this same matrix, unchanged since: at() throws for a missing
        // place, and the pointer stays valid only while the shot remains.
        shot = &matrix.sequences.at(place.sequence).shots.at(place.shot);
    };
    if (const auto hit = index.filed.find(keys.path); !keys.path.empty() && hit != index.filed.end()) {
        locate(hit->second);
    } else if (!StepNameKey(keys.shot).empty()) {
        // The sequence stays empty and no matrix shot is set, so only playlist rows with this shot
        // name supply steps.
        shot_text = keys.shot;
    } else if (const auto fallback = index.filed_default.find(keys.path);
               !keys.path.empty() && fallback != index.filed_default.end()) {
        locate(fallback->second);
    }
    RowStepChoice choice = PickRowStepGroups(GroupsOfLocation(shot, sequence, shot_text, index, rows, rules), row,
                                             keys.path, rules.steps_per_row);
    choice.sequence = sequence;
    choice.shot = shot_text;
    return choice;
}

// Every early return leaves `ok` false with a message. The three lists run parallel, one entry per
// row.
FoundStepsResult BuildStackFromFoundSteps(const std::vector<StepsStack::Row>& rows,
                                          const std::vector<std::string>& own_names,
                                          const std::vector<std::vector<FoundRowCandidate>>& candidates) {
    FoundStepsResult result;
    const std::size_t n = rows.size();
    if (candidates.size() != n || own_names.size() != n) {
        result.message = "the steps found are for " + std::to_string(candidates.size()) + " rows, the playlist has " +
                         std::to_string(n);
        return result;
    }
    if (n == 0) {
        result.message = "the playlist is empty";
        return result;
    }
    if (n > static_cast<std::size_t>(kMaxStepRows)) {
        result.message = "a step holds 5000 rows at most";
        return result;
    }
    // Merges the rows' step lists into one order. A known step moves the insertion point behind
    // itself and a new one goes in at that point: A, C followed by A, B, C gives A, B, C. A row
    // that starts with an unknown step puts it at the front.
    std::vector<std::string> merged;
    for (const auto& list : candidates) {
        std::size_t at = 0;
        for (const FoundRowCandidate& candidate : list) {
            const auto found = std::find(merged.begin(), merged.end(), candidate.step);
            if (found != merged.end()) {
                at = static_cast<std::size_t>(found - merged.begin()) + 1;
                continue;
            }
            merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(at), candidate.step);
            ++at;
        }
    }
    // Only a strictly higher count replaces the best, so on a tie the step earlier in the merged
    // order wins. It stays empty when no row's own step is among the merged ones.
    std::string playlist_step;
    int32_t best = 0;
    for (const std::string& name : merged) {
        const int32_t count = static_cast<int32_t>(std::count(own_names.begin(), own_names.end(), name));
        if (count > best) best = count, playlist_step = name;
    }
    std::vector<std::string> names;
    // The playlist then gets an unnamed step in first place; the empty name equals `playlist_step`
    // below and so receives the current rows.
    if (playlist_step.empty()) names.push_back({});
    for (const std::string& name : merged)
        if (names.size() < static_cast<std::size_t>(kMaxSteps)) names.push_back(name);
    // If the limit cut off the playlist's step, it replaces the last name, so the rows on screen
    // keep a place in the stack.
    if (!playlist_step.empty() && std::find(names.begin(), names.end(), playlist_step) == names.end())
        names.back() = playlist_step;
    // An unnamed step counts on both sides, so only merged steps that found no place remain.
    result.left_out = static_cast<int32_t>(merged.size() + (playlist_step.empty() ? 1 : 0) - names.size());
    for (const std::string& name : names) {
        StepsStack::Step step;
        if (name == playlist_step) {
            step = {name, "current", rows};
        } else {
            // Starts with one default row per playlist row, so that media keeps its row position
            // where others have none.
            step = {name, "found by name", std::vector<StepsStack::Row>(n)};
            std::size_t last = 0;
            bool any = false;
            for (std::size_t i = 0; i < n; ++i)
                for (const FoundRowCandidate& candidate : candidates[i])
                    if (candidate.step == name) {
                        step.rows[i] = {candidate.path, FileNameOf(candidate.path), 0, 1};
                        last = i;
                        any = true;
                        break;
                    }
            if (!any) continue;
            // Empty rows after the last media are dropped, those between stay: with 5 playlist
            // rows and media at 0 and 2, the step has 3 rows.
            step.rows.resize(last + 1);
        }
        if (!result.stack.AddStep(std::move(step), result.message)) return result;
    }
    // One step alone gives nothing to switch between, so success needs at least two.
    if (result.stack.steps.size() > 1) {
        result.stack.current = result.stack.clock;
        result.ok = true;
        return result;
    }
    if (merged.empty()) result.message = "no shot of the playlist has steps found by name";
    else if (merged.size() >= 2)
        result.message = "fewer than two steps have media";
    else
        result.message = "only one step (" + merged.front() + ") was found by name";
    return result;
}

FoundStepsResult FindStepsByNameIn(const VersionMatrix& matrix, const std::vector<RowNamingKeys>& keys,
                                   const std::vector<StepsStack::Row>& rows, const ShotSteps::Rules& rules,
                                   std::optional<FindByNameStamp> stamp) {
    // The keys and the rows are matched by index, so differing lengths end the run before the
    // index is built.
    if (keys.size() != rows.size()) {
        FoundStepsResult changed;
        changed.message = "the playlist changed meanwhile";
        return changed;
    }
    const FindByNameIndex index = BuildFindByNameIndex(matrix, keys, stamp);
    std::vector<std::string> own_names(rows.size());
    std::vector<std::vector<FoundRowCandidate>> candidates(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowStepChoice choice = FoundStepsOfRow(matrix, index, keys, static_cast<int32_t>(i), rules);
        // A row that was not found among its steps keeps an empty name and so has no say in which
        // step the playlist becomes.
        if (choice.current_step >= 0) own_names[i] = choice.steps[static_cast<std::size_t>(choice.current_step)].name;
        for (const FoundStepGroup& group : choice.steps) {
            if (group.versions.empty()) continue;
            const FoundStepCandidate& pick = group.versions[static_cast<std::size_t>(group.default_version)];
            // Only the default version is considered: if it is unavailable or has no path, the
            // step gets no media for this row, even when another version could play.
            if (!pick.path.empty() && pick.available) candidates[i].push_back({group.name, pick.path});
        }
    }
    return BuildStackFromFoundSteps(rows, own_names, candidates);
}
