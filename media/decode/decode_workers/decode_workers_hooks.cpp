/*
 * Keeps the process's installed decode hooks in one holder that is never destroyed, so threads
 * still running at exit can fetch them.
 */
#include "media/decode/decode_workers/decode_workers_hooks.h"

#include <utility>

#include "media/readers/installed_hooks.h"

namespace {

InstalledHooks<DecodeWorkerHooks>& Installed() {
    static auto* const hooks = new InstalledHooks<DecodeWorkerHooks>();
    return *hooks;
}

}  // namespace

void SetDecodeWorkerHooks(DecodeWorkerHooks hooks) { Installed().Install(std::move(hooks)); }

std::shared_ptr<const DecodeWorkerHooks> CurrentDecodeWorkerHooks() { return Installed().Current(); }
