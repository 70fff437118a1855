/*
 * Derives the display word of the A/B compare and changes its state in place. View commands set
 * the view and the switches directly, SettleAbCompareState clears switches that cannot show, and
 * the label functions carry the mode between the state and the interface settings.
 */
#include "playback/ab_compare/ab_compare_state.h"

#include "settings/interface_state_store.h"

const char* AbViewWord(const AbCompareState& state) {
    const bool wipe_shown = IsAbWipeShown(state.ab_mode, state.view);
    // Tested before the plain difference, because `difference` is on in both cases;
    // `true_difference` alone falls through to the view's name.
    if (wipe_shown && state.difference && state.true_difference) return "true_difference";
    if (wipe_shown && state.difference) return "difference";
    return AbViewName(EffectiveAbView(state.ab_mode, state.view));
}

void SettleAbCompareState(AbCompareState& state) {
    // Settled first, so that the test below sees the view that is kept.
    state.view = EffectiveAbView(state.ab_mode, state.view);
    if (!(IsAbWipeShown(state.ab_mode, state.view) && state.difference)) {
        state.difference = false;
        state.true_difference = false;
    }
}

bool ApplyAbViewCommand(AbCompareState& state, AbViewCommand command) {
    if (!state.ab_mode) return false;
    state.true_difference = false;
    // True only for Difference, so this one assignment also clears the switch for the other
    // commands.
    state.difference = command == AbViewCommand::Difference;
    switch (command) {
        case AbViewCommand::AAlone: state.view = AbView::AAlone; break;
        case AbViewCommand::BAlone: state.view = AbView::BAlone; break;
        case AbViewCommand::Flip: state.view = FlipAbView(state.view); break;
        case AbViewCommand::Wipe:
        case AbViewCommand::Difference: state.view = AbView::Wipe; break;
    }
    return true;
}

void LoadAbLabelOptions(AbCompareState& state) { state.label_mode = InterfaceState().ab_label_mode; }

void SetAbLabelMode(AbCompareState& state, int32_t mode, double now) {
    state.label_mode = mode;
    state.label_interaction_time = now;
    InterfaceState().ab_label_mode = mode;
}
