#pragma once
// The speech engine over pocketsphinx: US English acoustic model and
// dictionary of the installed package, the language model from the models'
// folder. It gives lower-case words without punctuation.
#include <atomic>
#include <memory>
#include <string>

#include "dictation/dictation_service.h"

namespace DictationRuntime {

// Null with `error` set when the models cannot be opened; null without an
// error when `cancel` was set meanwhile. Warms up on one second of silence.
std::unique_ptr<DictationThread::Engine> CreatePocketsphinxEngine(const std::string& language_model_path,
                                                                  std::string& error, const std::atomic<bool>& cancel);

// Sends the engine's error messages, and nothing else it says, to `log` as
// "[Dictation] engine: " lines (hypotheses never reach the log).
void InstallEngineLogHook();

}  // namespace DictationRuntime
