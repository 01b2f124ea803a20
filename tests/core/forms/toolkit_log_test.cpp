// The toolkit's own messages in the program's log: its warnings speak to the toolkit's developers
// and do not warn the operator; its critical messages are errors.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>

#include "core/forms/toolkit_log.h"
#include "platform/gui/form.h"
#include "tests/support/captured_log.h"

namespace tv {
namespace {

TEST(ToolkitLog, TheToolkitsWarningsAreNoWarningsOfTheProgram) {
    test::CapturedLog log;
    SetToolkitMessageSink(LogToolkitMessage);
    {
        // What the offscreen platform answers a window brought to the front.
        TForm window(nullptr);
        window.Show();
        window.BringToFront();
    }
    qCritical("Kritiskt fel i verktygslådan");
    SetToolkitMessageSink(nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("DEBUG Qt: This plugin does not support raise()"), std::string::npos) << text;
    EXPECT_EQ(text.find("WARN"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR Qt: Kritiskt fel i verktygslådan"), std::string::npos) << text;
}

}  // namespace
}  // namespace tv
