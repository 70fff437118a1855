// Seeds: each command's example from the automation reference
// (docs/automation.md), its name on the first line and its members after.
#include "fuzz/seeds/automation_examples.h"
#include "fuzz/seeds/fuzz_seeds.h"

std::vector<FuzzSeed> FuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    for (const AutomationExample& example : AutomationExamples())
        seeds.push_back({example.command, example.command + "\n" + example.request + "\n"});
    return seeds;
}
