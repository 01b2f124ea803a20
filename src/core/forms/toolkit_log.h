#pragma once
// The toolkit's own messages in the program's log. They speak to the toolkit's developers ("This
// plugin does not support raise()"), never to an operator: its warnings are logged at debug level,
// and only its critical and fatal messages, which stop what the program was doing, as errors (and
// so on standard error, as every error line).

#include <string>

#include "platform/gui/toolkit_messages.h"

namespace tv {

// Logs one of the toolkit's messages, "Qt: " before its text.
void LogToolkitMessage(TToolkitMessageLevel level, const std::string& text);

}  // namespace tv
