#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/Key.h"

namespace dd {

// Tells a barcode scanner from a person at the keyboard. A scanner types its code as a burst of
// keys much closer together than anyone types, then Enter; the burst's text is handed back when
// that Enter arrives. Any other key, or a pause longer than a scanner leaves, starts over, so
// what a person types never comes back as a scan.
class KeyBurst {
  public:
    // Scanners send a key every few milliseconds; a fast typist's keys are 60 ms or more apart.
    // One slow frame of the front end (keys reach the core between frames) still fits.
    static constexpr double kMaxGapSeconds = 0.05;
    // Shorter runs are too easily a person's chord followed by Enter.
    static constexpr std::size_t kMinLength = 3;

    // Whether a letter or digit at that time would go on with a burst under way.
    bool continuesAt(double seconds) const {
        return !text_.empty() && seconds - last_ <= kMaxGapSeconds;
    }

    // Every key, with the time it went down (seconds, any steady origin).
    std::optional<std::string> key(Key key, double seconds) {
        const bool close = seconds - last_ <= kMaxGapSeconds;
        last_ = seconds;
        if (key.code == KeyCode::Letter) {
            if (!close) text_.clear();
            text_.push_back(key.letter);
            return std::nullopt;
        }
        std::string text = std::move(text_);
        text_.clear();
        if (key.code == KeyCode::Enter && close && text.size() >= kMinLength) return text;
        return std::nullopt;
    }

  private:
    double last_ = -std::numeric_limits<double>::infinity();
    std::string text_;
};

}  // namespace dd
