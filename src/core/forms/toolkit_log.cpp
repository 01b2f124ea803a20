/*
 * Routes a toolkit message to the program's logger at a level chosen from the message's own
 * severity.
 */
#include "core/forms/toolkit_log.h"

#include "core/app_logger.h"

namespace tv {

void LogToolkitMessage(TToolkitMessageLevel level, const std::string& text) {
    const std::string message = "Qt: " + text;
    // Debug and Warning both log at debug level, Critical as an error, and Fatal as fatal.
    switch (level) {
        case TToolkitMessageLevel::Debug:
        case TToolkitMessageLevel::Warning:
            AppLogger().LogDebug(message);
            break;
        case TToolkitMessageLevel::Critical:
            AppLogger().LogError(message);
            break;
        case TToolkitMessageLevel::Fatal:
            AppLogger().LogFatal(message);
            break;
    }
}

}  // namespace tv
