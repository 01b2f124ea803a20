// A command line and a hand-off message come from whoever starts the program or writes to its
// pipe: any text parses into a command, and any message is taken or refused, never a crash.

#include <cstdint>
#include <string>

#include "core/app_startup.h"
#include "core/xml_command_helper.h"
#include "platform/rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tv;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TXmlCommandHelper command(text);
    (void)command.CompanyFolder();
    (void)command.UniqueID();

    TAppStartup startup;
    TStringStream message(text);
    if (startup.HandleIncommingParams(message)) {
        std::string line;
        for (int i = 0; i < startup.Params().Count(); ++i) line += startup.Params().Strings(i) + " ";
        TXmlCommandHelper handed(line);
    }
    return 0;
}
