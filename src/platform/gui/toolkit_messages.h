#pragma once
// The toolkit's own messages ("QStandardPaths: XDG_RUNTIME_DIR not set ...") handed to a sink of
// the program's instead of standard error, where whoever started the program would take them for
// its own.

#include <functional>
#include <string>

namespace tv {

enum class TToolkitMessageLevel { Debug, Warning, Critical, Fatal };
using TToolkitMessageSink = std::function<void(TToolkitMessageLevel level, const std::string& text)>;

// From now on the toolkit's messages go to `sink`; an empty sink gives them back to the toolkit's
// own handling. After a fatal message the toolkit ends the process, as it always does.
void SetToolkitMessageSink(TToolkitMessageSink sink);

}  // namespace tv
