/*
 * Deletes the replacement temporaries that RemoveLeftReplacementTemps finds in a folder and
 * reports each removed file's full path at excessive level.
 */
#include "core/left_temporaries.h"

#include "platform/rtl/files.h"
#include "platform/rtl/replacement_temps.h"

namespace tv {

void RemoveLeftTemporaries(const std::string& folder, IEventSink& events) {
    // An empty folder is passed on unchanged, so no delimiter is added before the names.
    const std::string base = folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
    for (const std::string& name : RemoveLeftReplacementTemps(base))
        events.reportError(std::string(kRemovedLeftTemporary) + base + name, elExcessive);
}

}  // namespace tv
