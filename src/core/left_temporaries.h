#pragma once
// A run over a work folder first removes the hidden temporary files that a killed run left there
// (whole-file replacements and copies cut short), and says so at level 8.

#include <string>
#include <string_view>

#include "core/event_sink.h"

namespace tv {

inline constexpr std::string_view kRemovedLeftTemporary = "Tog bort kvarlämnad temporär fil: ";

// Removes the temporaries in `folder` whose process no longer runs; one level-8 line per file.
void RemoveLeftTemporaries(const std::string& folder, IEventSink& events);

}  // namespace tv
