// Pictures of the main window, to be looked at by eye: the window a start-up command with a switch
// the program does not know opens, its event window naming the switch.

#include <gtest/gtest.h>

#include <memory>

#include "core/app_startup.h"
#include "core/dm_pipes.h"
#include "core/environment_info.h"
#include "core/forms/main_form.h"
#include "platform/gui/main_thread_bridge.h"
#include "tests/core/startup/startup_fixture.h"
#include "tests/support/screenshot.h"

namespace tv {
namespace {

TEST(Screenshot, MainWindowAfterACommandItRefused) {
    test::StartupFolders folders;
    RecordStartupEnvironment();
    folders.dir.Write("common/Brismark/Tollvane/default/tables/ooi.table",
                      "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\n");
    ConnectMainThreadQueue();
    {
        TEventTree events([] {});
        TMainDM dm(events, nullptr, false);
        TAppStartup startup;
        startup.Params().Add("/bogus");
        TDMPipes pipes(nullptr, startup);
        TMainForm window(nullptr, dm, pipes, events, TMainFormServices{});
        window.SetPosition(poDesigned);
        window.SetLeft(40);
        window.SetTop(40);
        test::SaveScreenshot(window, "main_window_after_a_refused_command");
        ASSERT_NE(window.ProgressForm, nullptr);
        EXPECT_TRUE(window.ProgressForm->Visible());
        EXPECT_TRUE(window.ProgressForm->LabelErrors->Visible());
    }
    DisconnectMainThreadQueue();
}

}  // namespace
}  // namespace tv
