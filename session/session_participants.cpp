#include "session/session_participants.h"

#include <algorithm>
#include <cmath>
#include <utility>

Participant* FindParticipant(std::vector<Participant>& participants, const std::string& sender_id) {
    auto found = std::find_if(participants.begin(), participants.end(),
                              [&](const Participant& p) { return p.sender_id == sender_id; });
    return found == participants.end() ? nullptr : &*found;
}

const Participant* FindParticipant(const std::vector<Participant>& participants, const std::string& sender_id) {
    return FindParticipant(const_cast<std::vector<Participant>&>(participants), sender_id);
}

bool ParticipantIsDriver(const std::vector<Participant>& participants, const std::string& sender_id) {
    if (sender_id.empty()) return false;
    const Participant* participant = FindParticipant(participants, sender_id);
    return participant != nullptr && participant->is_driver;
}

bool LocalSeatDrives(bool session_active, const std::vector<Participant>& participants,
                     const std::string& local_sender_id) {
    if (!session_active) return true;
    return ParticipantIsDriver(participants, local_sender_id);
}

bool AddParticipantIfNew(std::vector<Participant>& participants, Participant record, bool is_driver) {
    if (record.sender_id.empty() || FindParticipant(participants, record.sender_id) != nullptr) return false;
    record.is_driver = is_driver;
    participants.push_back(std::move(record));
    return true;
}

namespace {

// Two colours a reviewer takes for one at a disc's size.
bool LookAlike(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    float apart = 0.0f;
    for (int c = 0; c < 3; ++c) apart = std::max(apart, std::fabs(a[c] - b[c]));
    return apart < 0.18f;
}

// The colour with its hue turned by `turn` (0..1 of the circle), made as
// saturated and as bright as a disc needs to show its hue under letters.
std::array<float, 4> TurnedHue(const std::array<float, 4>& colour, float turn) {
    const float high = std::max({colour[0], colour[1], colour[2]});
    const float low = std::min({colour[0], colour[1], colour[2]});
    float hue = 0.0f;
    if (high > low) {
        const float span = high - low;
        if (high == colour[0]) hue = std::fmod((colour[1] - colour[2]) / span + 6.0f, 6.0f);
        else if (high == colour[1])
            hue = (colour[2] - colour[0]) / span + 2.0f;
        else
            hue = (colour[0] - colour[1]) / span + 4.0f;
    }
    hue = std::fmod(hue / 6.0f + turn, 1.0f) * 6.0f;
    const float value = std::clamp(high, 0.55f, 0.85f);
    const float saturation = std::max(high > 0.0f ? (high - low) / high : 0.0f, 0.5f);
    const auto channel = [&](float n) {
        const float k = std::fmod(n + hue, 6.0f);
        return value - value * saturation * std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
    };
    return {channel(5.0f), channel(3.0f), channel(1.0f), colour[3]};
}

}  // namespace

// Seats are taken in the order of their sender ids, which every screen of
// the session shares: each list shows one person in one colour, however it
// orders its rows.
std::vector<std::array<float, 4>> TellableSeatColours(const std::vector<Participant>& participants) {
    std::vector<std::size_t> order(participants.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return participants[a].sender_id < participants[b].sender_id;
    });
    std::vector<std::array<float, 4>> colours(participants.size());
    std::vector<std::array<float, 4>> given;
    const auto taken = [&](const std::array<float, 4>& colour) {
        return std::any_of(given.begin(), given.end(),
                           [&](const std::array<float, 4>& other) { return LookAlike(colour, other); });
    };
    for (const std::size_t i : order) {
        std::array<float, 4> colour = participants[i].colour;
        // Turns of about 0.38 of the circle visit the hues far from each other first.
        for (int k = 1; k <= 12 && taken(colour); ++k)
            colour = TurnedHue(participants[i].colour, 0.382f * static_cast<float>(k));
        given.push_back(colour);
        colours[i] = colour;
    }
    return colours;
}
