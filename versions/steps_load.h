#pragma once
// Reading steps from playlist files off the main thread. One worker thread,
// "qj-steps-load", started on first use: whole-stack loads wait in a slot
// that holds only the newest request (an older one waiting there is dropped),
// single-step loads in a short queue. Results go to an inbox the main thread
// takes each frame; each carries the stack's replace count it was asked for.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "versions/naming_rules.h"
#include "versions/steps_stack.h"

// One step as automation gives it: exactly one of `current`, `playlist` and `rows`.
struct StepSpec {
    std::string name;
    bool current = false;
    std::string playlist;
    std::vector<std::string> rows;
};

struct StepsLoadResult {
    uint64_t token = 0;
    bool whole = false;
    StepsStack stack;
    StepsStack::Step step;
    std::string message;      // empty on success
    std::string row_refusal;  // a media path left out, when one was
};

// Loads started and not yet taken back.
std::atomic<int32_t>& StepsLoading();

// Whether the program's stack can take one more step, counting the step
// loads in flight; else `message` says "a stack holds 6 steps at most".
// Main thread.
bool CanAddStep(std::string& message);

// A load thread files its finished load for the main thread.
void PostStepsLoadResult(StepsLoadResult result);

// A step made from media paths given by automation ("api"); relative paths
// count from the working folder. The first refused path goes to `row_refusal`.
StepsStack::Step StepFromPaths(const std::vector<std::string>& paths, const std::string& name,
                               const std::vector<ShotSteps::Synonyms>& synonyms, int number, std::string& row_refusal);

// Builds a stack from the specs in order (`screen_step` stands for a
// "current" spec); the first failure ends it with its message.
StepsLoadResult BuildStackFromSpecs(const std::vector<StepSpec>& specs, const StepsStack::Step& screen_step,
                                    int32_t wanted_current, const std::vector<ShotSteps::Synonyms>& synonyms);

void StartStackLoad(std::vector<StepSpec> specs, StepsStack::Step screen_step, int32_t wanted_current, uint64_t token,
                    std::vector<ShotSteps::Synonyms> synonyms);
void StartStepLoad(const std::string& path, const std::string& name, uint64_t token,
                   std::vector<ShotSteps::Synonyms> synonyms);

// The finished results in posting order; one atomic read when there is none.
std::vector<StepsLoadResult> TakeFinishedStepsLoads();
