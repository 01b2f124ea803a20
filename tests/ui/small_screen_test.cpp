// The windows on the smallest screen an office still has, 1024 x 768 (the program's own tests run
// on the offscreen platform's 800 x 800, this one on a screen of that size; see CMakeLists.txt):
// each dialog opens with its frame on the screen, the title bar included, wherever its owner
// stands, so that the operator can move it and reach its buttons.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "settings_fixture.h"
#include "ui/about_dialog.h"
#include "ui/environment_info_dialog.h"

namespace tv {
namespace {

using test::SettingsFixture;

// The owner stands where a window manager may have put the main window: at the top of the screen,
// or at its bottom right. A dialog centred on it, larger than it, reaches past the screen unless
// it is kept on it.
TEST(SmallScreen, EveryDialogOpensWithItsFrameOnTheScreen) {
    ASSERT_EQ(QSize(Screen().Width(), Screen().Height()), QSize(1024, 768))
        << "the program runs on the screen of its configuration";
    SettingsFixture f;
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<TForm>(TForm* owner)> make;
    };
    const Dialog dialogs[] = {
        {"Inställningar", [&](TForm* owner) { return std::make_unique<TFormSettings>(owner, *f.dm); }},
        {"Om", [](TForm* owner) { return std::make_unique<TAboutDialog>(owner); }},
        {"Systeminformation", [](TForm* owner) { return std::make_unique<TEnvironmentInfoDialog>(owner); }},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint ownerAt : {QPoint(132, 0), QPoint(1024 - 760, 768 - 520)}) {
        TForm owner(nullptr);
        owner.SetBounds(ownerAt.x(), ownerAt.y(), 760, 520);
        owner.Show();
        for (const Dialog& d : dialogs) {
            std::unique_ptr<TForm> dialog = d.make(&owner);
            dialog->Show();
            const QRect frame = dialog->Widget()->frameGeometry();
            EXPECT_TRUE(screen.contains(frame))
                << d.name << " at (" << frame.x() << ", " << frame.y() << ") " << frame.width() << " x "
                << frame.height() << ", owner at (" << ownerAt.x() << ", " << ownerAt.y() << ")";
            dialog->Hide();
        }
    }
}

}  // namespace
}  // namespace tv
