/*
 * Passes a settings object to the handler installed for a group; reading and writing share one
 * map, empty at first.
 */
#include "platform/main_thread.h"
#include "settings/preference_groups.h"

#include <map>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

struct GroupHandlers {
    PreferenceGroupReader reader;
    PreferenceGroupWriter writer;
};

std::map<PreferenceGroup, GroupHandlers>& InstalledGroups() {
    static std::map<PreferenceGroup, GroupHandlers> installed;
    DOVRANE_MAIN_THREAD_STATIC(installed);
    return installed;
}

}  // namespace

void InstallPreferenceGroup(PreferenceGroup group, PreferenceGroupReader reader, PreferenceGroupWriter writer) {
    // A second install for the same group replaces both handlers, even with empty ones.
    InstalledGroups()[group] = GroupHandlers{std::move(reader), std::move(writer)};
}

void ReadPreferenceGroup(PreferenceGroup group, const nlohmann::json& settings) {
    const auto found = InstalledGroups().find(group);
    // Either half of a pair may be empty, and calling an empty std::function would throw
    // std::bad_function_call.
    if (found != InstalledGroups().end() && found->second.reader) found->second.reader(settings);
}

void WritePreferenceGroup(PreferenceGroup group, nlohmann::json& settings) {
    const auto found = InstalledGroups().find(group);
    if (found != InstalledGroups().end() && found->second.writer) found->second.writer(settings);
}
