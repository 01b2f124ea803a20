// The in-place editor's list under the mouse on a real X screen, where the list is a pop-up
// window that grabs the mouse: a press outside it closes it and is handed on to the window under
// the mouse; the release of the press that opened it, and a drag from the button into it, come to
// it and go back to the editor. These run with the pictures (`make screenshots`), since only there
// the desktop's pop-up handling is the real one.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "controls/xdb_inplace_edit.h"
#include "controls/xdb_inplace_edit_layout.h"
#include "controls/xdb_popup_calculator.h"
#include "controls/xdb_popup_calendar.h"
#include "controls/xdb_popup_pick_list.h"
#include "platform/gui/button.h"
#include "grid_test_support.h"
#include "tests/support/screenshot.h"

namespace tv {
namespace {

// The presses and releases a widget receives while this lives.
class PressesSeen : public QObject {
public:
    explicit PressesSeen(QWidget* widget) : fWidget(widget) { widget->installEventFilter(this); }
    ~PressesSeen() override {
        if (fWidget) fWidget->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) seen.push_back("press");
        if (e->type() == QEvent::MouseButtonRelease) seen.push_back("release");
        return false;
    }
    std::vector<std::string> seen;

private:
    QPointer<QWidget> fWidget;
};

class InplaceListMouse : public test::GridTest {
protected:
    // A focused grid over one record, its NAME column picking from three values, with the editor
    // shown on NAME (column 0; column 1, DUE, opens the calendar; column 2, AMOUNT, the calculator).
    TXDBGrid* PickGrid(int column = 0) {
        table = test::ClientTable(
            {{"NAME", TFieldType::ftString, 20}, {"DUE", TFieldType::ftDate}, {"AMOUNT", TFieldType::ftFloat}},
            {{"Abc", "2026-12-11", "12"}});
        source.SetDataSet(table.get());
        auto* grid = AddGrid<TXDBGrid>(400, 200);
        grid->Columns()->Items(0)->PickList()->SetCommaText("Abc,Abd,Abe");
        grid->Columns()->Items(2)->SetButtonStyle(cbsCalculator);
        EXPECT_TRUE(test::FocusOn(*grid));
        grid->SetSelectedIndex(column);
        grid->ShowEditor();
        editor = dynamic_cast<TXDBGridInplaceEdit*>(grid->InplaceEditor());
        EXPECT_TRUE(editor && test::FocusOn(*editor));
        return grid;
    }
    // The middle of the editor's button, in the form window's coordinates.
    QPoint OnButton() const {
        const TRect button = editor->ButtonRect();
        const QPoint on(button.Left + button.Width() / 2, button.Top + button.Height() / 2);
        return editor->Widget()->mapTo(form.Widget(), on);
    }
    // A press and a release at `at` in the form's window, as the desktop sends them: while a
    // pop-up shows, its grab takes them first.
    void ClickWindow(QPoint at) {
        QWindow* window = form.Widget()->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        Settle();
    }
    // The mouse at a point of the screen, to the window of ours under it, as the desktop sends it
    // (a grabbing pop-up gets it from there); to the open pop-up over the desktop's background.
    void MouseAt(QEvent::Type type, QPoint global) {
        QWindow* window = QGuiApplication::topLevelAt(global);
        if (!window && QApplication::activePopupWidget()) window = QApplication::activePopupWidget()->windowHandle();
        ASSERT_NE(window, nullptr) << "no window at " << global.x() << "," << global.y();
        const QPoint at = window->mapFromGlobal(global);
        if (type == QEvent::MouseButtonPress) QTest::mousePress(window, Qt::LeftButton, {}, at);
        if (type == QEvent::MouseMove) QTest::mouseMove(window, at);
        if (type == QEvent::MouseButtonRelease) QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        Settle();
    }
    static void Settle() {
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QPoint Global(QPoint inForm) const { return form.Widget()->mapToGlobal(inForm); }
    // The middle of row `index` of the open pick list, on the screen.
    static QPoint OnListRow(TXPopupPickList& list, int index) {
        const TRect row = list.ItemRect(index);
        const QPoint inRows(row.Left + row.Width() / 2, row.Top + row.Height() / 2);
        QWidget* rows = static_cast<QAbstractScrollArea*>(list.Widget())->viewport();
        return rows->mapToGlobal(inRows);
    }
    // Opens the pick list with a click on the button and lets it slide to its full height.
    void OpenByClick() {
        ClickWindow(OnButton());
        ASSERT_TRUE(editor->ListVisible());
        clock.Advance(40 * kListSlideStepMs);
        ASSERT_TRUE(test::WaitUntil([this] { return QApplication::activePopupWidget() == editor->PickList()->Widget(); }));
    }

    TXDBGridInplaceEdit* editor = nullptr;
};

TEST_F(InplaceListMouse, APressOutsideTheListClosesItAndTheButtonDoesNotReopenIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X screen";
    TXDBGrid* grid = PickGrid();
    ASSERT_EQ(editor->EditStyle(), esPickList);
    QWidget* list = editor->PickList()->Widget();

    OpenByClick();

    // The press on the button closes the list and is not handed back to the button.
    ClickWindow(OnButton());
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The next press opens it again.
    ClickWindow(OnButton());
    EXPECT_TRUE(editor->ListVisible());

    // A press on another cell closes the list too.
    const QPoint onDue = test::ClientWidget(*grid)->mapTo(form.Widget(), test::CellPoint(*grid, 2, 1));
    ClickWindow(onDue);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Abc");
}

TEST_F(InplaceListMouse, ThePressThatClosesTheListGoesOnToWhatLiesUnderIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X screen";
    enum Target { OtherCell, FormButton };
    for (const Target target : {OtherCell, FormButton}) {
        SCOPED_TRACE(target == OtherCell ? "another cell" : "a button of the form");
        TXDBGrid* grid = PickGrid();
        auto* button = new TButton(&form);
        button->SetParent(&form);
        button->SetBounds(10, 260, 90, 28);
        int clicks = 0;
        button->OnClick = [&clicks](TObject*) { ++clicks; };
        OpenByClick();
        PressesSeen gridMouse(test::ClientWidget(*grid));

        const QPoint at = target == OtherCell
                              ? test::ClientWidget(*grid)->mapTo(form.Widget(), test::CellPoint(*grid, 2, 1))
                              : button->Widget()->mapTo(form.Widget(), QPoint(45, 14));
        ClickWindow(at);
        EXPECT_FALSE(editor->ListVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (target == OtherCell) {
            // The grid took the press, once, and the release after it: it stands on the cell.
            EXPECT_EQ(gridMouse.seen, (std::vector<std::string>{"press", "release"}));
            EXPECT_EQ(grid->SelectedIndex(), 1);
        } else {
            EXPECT_EQ(clicks, 1);
            EXPECT_TRUE(gridMouse.seen.empty());
        }
        EXPECT_EQ(table->FieldByName("NAME").AsString(), "Abc");
        delete button;
        delete grid;
    }
}

TEST_F(InplaceListMouse, TheButtonShowsReleasedOnceTheListIsOpenAndTheButtonIsUp) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X screen";
    struct Case {
        const char* name;
        int column;
        bool releaseOnButton;
    };
    const Case cases[] = {{"pick list, released on the button", 0, true},
                          {"pick list, dragged off and released", 0, false},
                          {"calendar, released on the button", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXDBGrid* grid = PickGrid(c.column);
        const QPoint button = Global(OnButton());
        MouseAt(QEvent::MouseButtonPress, button);
        ASSERT_TRUE(editor->ListVisible());
        QWidget* list = editor->ActiveList()->Widget();
        EXPECT_TRUE(editor->ButtonPressed());
        // Away from the button, outside the list: drawn up while away.
        const QPoint away = Global(OnButton() + QPoint(0, -editor->Height()));
        if (!c.releaseOnButton) {
            MouseAt(QEvent::MouseMove, away);
            EXPECT_FALSE(editor->ButtonPressed());
        }
        // The release is the editor's, not the list's: the list stays open.
        MouseAt(QEvent::MouseButtonRelease, c.releaseOnButton ? button : away);
        EXPECT_FALSE(editor->ButtonPressed());
        EXPECT_TRUE(editor->ListVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), list);
        // The next press on the button closes the list, and nothing opens it again.
        ClickWindow(OnButton());
        EXPECT_FALSE(editor->ListVisible());
        EXPECT_FALSE(editor->ButtonPressed());
        delete grid;
    }
}

TEST_F(InplaceListMouse, DraggingFromTheButtonIntoTheListChoosesTheRowReleasedOn) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X screen";
    PickGrid();
    TXPopupPickList* list = editor->PickList();
    MouseAt(QEvent::MouseButtonPress, Global(OnButton()));
    ASSERT_TRUE(editor->ListVisible());
    clock.Advance(40 * kListSlideStepMs);
    ASSERT_TRUE(test::WaitUntil([list] { return QApplication::activePopupWidget() == list->Widget(); }));
    ASSERT_EQ(list->Items()->Count(), 3);

    // Into the list: the row under the mouse follows it while the button is held.
    MouseAt(QEvent::MouseMove, OnListRow(*list, 0));
    EXPECT_FALSE(editor->ButtonPressed());
    MouseAt(QEvent::MouseMove, OnListRow(*list, 1));
    EXPECT_EQ(list->ItemIndex(), 1);
    MouseAt(QEvent::MouseMove, OnListRow(*list, 2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(editor->ListVisible());
    MouseAt(QEvent::MouseButtonRelease, OnListRow(*list, 2));
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Abe");
}

// The middle of `control` on the screen.
QPoint MiddleOf(const TControl& control) {
    const TPoint at = control.ClientToScreen({control.Width() / 2, control.Height() / 2});
    return {at.X, at.Y};
}

TEST_F(InplaceListMouse, DraggingFromTheButtonIntoTheCalculatorOrCalendarPressesWhatIsReleasedOn) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X screen";
    enum PopUp { Calculator, Calendar };
    for (const PopUp popUp : {Calculator, Calendar}) {
        SCOPED_TRACE(popUp == Calculator ? "calculator" : "calendar");
        TXDBGrid* grid = PickGrid(popUp == Calculator ? 2 : 1);
        MouseAt(QEvent::MouseButtonPress, Global(OnButton()));
        ASSERT_TRUE(editor->ListVisible());
        QWidget* window = editor->ActiveList()->Widget();
        ASSERT_TRUE(test::WaitUntil([window] { return QApplication::activePopupWidget() == window; }));

        QPoint target;
        if (popUp == Calculator) {
            TXPopupCalculator* calculator = editor->Calculator();
            ASSERT_EQ(editor->ActiveList(), calculator);
            for (size_t i = 0; i < kCalcButtons.size(); ++i)
                if (calculator->Button(int(i))->Command() == u'7') target = MiddleOf(*calculator->Button(int(i)));
        } else {
            TXPopupCalendar* calendar = editor->Calendar();
            ASSERT_EQ(editor->ActiveList(), calendar);
            const TPoint day = calendar->ClientToScreen(calendar->DayPoint(EncodeDate(2026, 12, 22)));
            target = {day.X, day.Y};
        }
        ASSERT_FALSE(target.isNull());
        // Over the pop-up the button lets go; the press is the pop-up's from there on.
        MouseAt(QEvent::MouseMove, target);
        EXPECT_FALSE(editor->ButtonPressed());
        MouseAt(QEvent::MouseButtonRelease, target);
        EXPECT_FALSE(editor->ButtonPressed());
        if (popUp == Calculator) {
            // The key under the release was clicked; the calculator stays open.
            EXPECT_EQ(editor->Calculator()->DisplayText(), "7");
            EXPECT_TRUE(editor->ListVisible());
            EXPECT_EQ(QApplication::activePopupWidget(), window);
            // The button lights up under the mouse while the calculator has it, and goes out over
            // the calculator's keys.
            MouseAt(QEvent::MouseMove, Global(OnButton()));
            EXPECT_TRUE(editor->ButtonHot());
            MouseAt(QEvent::MouseMove, target);
            EXPECT_FALSE(editor->ButtonHot());
            ClickWindow(OnButton());
            EXPECT_FALSE(editor->ListVisible());
        } else {
            // A release on a day closes the calendar with that day.
            EXPECT_FALSE(editor->ListVisible());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(table->FieldByName("DUE").AsDateTime(), EncodeDate(2026, 12, 22));
        }
        delete grid;
    }
}

}  // namespace
}  // namespace tv
