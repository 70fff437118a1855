#pragma once
// The dictation service's hand-over to the main loop: the dictation thread
// files each finished phrase here, and the main loop's dictation step takes
// them all at once and places each as a note draft. The service also tells
// the player when its own state changed (the speech engine is loaded), so
// the dictation controls are redrawn at once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace DictationThread {

struct Phrase {
    int64_t start_ns = 0;   // steady clock, when the phrase began
    int64_t end_ns = 0;     // steady clock, when it was finished
    std::string text;
    std::string language;   // the recogniser's language code
};

class Service {
public:
    // The dictation thread: one finished phrase.
    void AddPhrase(Phrase phrase);
    // The main loop: moves every finished phrase, in order, to the end of
    // `into`; false (and `into` untouched) when none is waiting. The common
    // case of no phrase takes no lock.
    bool TakePhrases(std::vector<Phrase>& into);

    // Called on the dictation thread; must be safe from there.
    void SetChangeCallback(std::function<void()> callback);
    // Calls the change callback unless the service is stopping.
    void NotifyChanged();
    void BeginStopping();
    bool IsStopping() const;

private:
    mutable std::mutex mutex_;
    std::atomic<bool> phrases_ready_{false};
    std::vector<Phrase> phrases_;
    bool stopping_ = false;
    std::function<void()> changed_;
};

}  // namespace DictationThread
