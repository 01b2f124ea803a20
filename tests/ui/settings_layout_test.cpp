// The settings window at its default size, page by page, measured as the toolkit draws it: every
// text of the tree and of the pages shows whole (captions, the items of combo boxes, the titles of
// grids), a line whose text is longer than its box shows the text's start, no page needs scrolling
// sideways, and the radio buttons of a group stand below its frame line.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/canvas.h"
#include "platform/gui/scroll_box.h"
#include "settings_fixture.h"

namespace tv {
namespace {

using test::SettingsFixture;

std::string Name(const QWidget* w) {
    const QString text = qobject_cast<const QAbstractButton*>(w)
                             ? static_cast<const QAbstractButton*>(w)->text()
                         : qobject_cast<const QLabel*>(w)    ? static_cast<const QLabel*>(w)->text()
                         : qobject_cast<const QGroupBox*>(w) ? static_cast<const QGroupBox*>(w)->title()
                                                             : QString();
    return std::string(w->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// Where a group box's contents start: below its caption and frame line.
int ContentsTop(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box).top();
}

// The room a line of text has inside a line edit or a combo box's field (the toolkit keeps two
// pixels free on either side of the text).
int LineRoom(const QLineEdit* line) {
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    return line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).width() - 4;
}

int FieldRoom(const QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    return box->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
               .width() -
           4;
}

// A line longer than its box shows its start, as a program's text is read, not its end.
std::string LineFault(const QLineEdit* line) {
    if (line->fontMetrics().horizontalAdvance(line->text()) <= LineRoom(line)) return "";
    return line->cursorPosition() == 0
               ? ""
               : "shows the end of \"" + line->text().toStdString() + "\", not its start";
}

// What is wrong with how `w` shows its text, or "".
std::string TextFault(const QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    auto wider = [&](const QString& text, int room) {
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        return fm.horizontalAdvance(plain) > room;
    };
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return "";
        const int room = label->contentsRect().width();
        if (label->wordWrap() ? label->heightForWidth(room) > label->contentsRect().height()
                              : wider(label->text(), room))
            return "cut";
    } else if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) {
        if (w->sizeHint().width() > w->width()) return "cut";
        if (auto* box = qobject_cast<const QGroupBox*>(w->parentWidget()); box && w->y() < ContentsTop(box))
            return "on the frame line of its group";
    } else if (auto* button = qobject_cast<const QPushButton*>(w)) {
        if (wider(button->text(), button->width() - 8)) return "cut";
    } else if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (wider(box->title(), box->width() - 16)) return "caption cut";
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        // The items are read to choose one: each shows whole in the field.
        for (int i = 0; i < combo->count(); ++i)
            if (fm.horizontalAdvance(combo->itemText(i)) > FieldRoom(combo))
                return "item \"" + combo->itemText(i).toStdString() + "\" cut";
        if (combo->lineEdit()) return LineFault(combo->lineEdit());
    } else if (auto* line = qobject_cast<const QLineEdit*>(w)) {
        if (!qobject_cast<const QComboBox*>(line->parentWidget())) return LineFault(line);
    }
    return "";
}

// The titles of the grids on `form` that are cut: a title shows between the column's margins.
void CollectGridFaults(const TForm& form, const std::string& caption, std::vector<std::string>& faults) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* grid = dynamic_cast<TXDBGrid*>(form.Components(i));
        if (!grid || !grid->Widget()->isVisible() || !grid->Options().Contains(dgTitles)) continue;
        const bool bothLines = grid->Options().Contains(dgColLines) && grid->Options().Contains(dgRowLines);
        const int margins = 2 * grid->GridStyle()->TitleColMargin() + 2 * (bothLines ? 1 : 2);
        for (int c = 0; c < grid->Columns()->Count(); ++c) {
            TXColumn* column = grid->Columns()->Items(c);
            TBitmap measure;
            measure.Canvas()->Font()->Assign(column->Title()->Font());
            if (measure.Canvas()->TextWidth(column->Title()->Caption()) > column->Width() - margins)
                faults.push_back(caption + ": grid title \"" + column->Title()->Caption() + "\" cut");
        }
    }
}

// The faults of every shown text below the page, one line each. What stands on the page itself
// may lie below its bottom (the page scrolls down), never beyond its right edge; what stands in a
// group or panel lies inside it.
void CollectFaults(const QWidget* page, const std::string& caption, std::vector<std::string>& faults) {
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        std::string fault = TextFault(w);
        const QWidget* parent = w->parentWidget();
        const bool inside =
            parent == page ? w->geometry().right() <= page->width() : parent->rect().contains(w->geometry());
        if (fault.empty() && !inside && !qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            fault = "outside its parent";
        if (!fault.empty()) faults.push_back(caption + ": " + Name(w) + " " + fault);
    }
}

TEST(SettingsLayout, EveryPageNameShowsWholeInTheTree) {
    SettingsFixture f;
    TFormSettings window(nullptr, *f.dm);
    window.Show();
    auto* tree = static_cast<QTreeWidget*>(window.TreeView1->Widget());
    std::vector<std::string> cut;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect item = tree->visualItemRect(*it);
        const int right = item.left() + tree->fontMetrics().horizontalAdvance((*it)->text(0));
        if (right > tree->viewport()->width()) cut.push_back((*it)->text(0).toStdString());
    }
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible()) << "nothing to scroll to";
}

TEST(SettingsLayout, EveryPageShowsItsTextsWholeWithoutScrollingSideways) {
    SettingsFixture f;
    TDataSet& rules = f.dm->RuleTables().Rules();
    rules.Append();
    rules.FieldByName("RuleName").SetAsString("Skicka följesedel");
    rules.Post();
    TFormSettings window(nullptr, *f.dm);
    window.Show();
    std::vector<std::string> faults;
    for (TForm* page : window.Forms()) {
        test::ClickNode(window, page->Caption().c_str());
        ASSERT_TRUE(page->Visible()) << page->Caption();
        QApplication::processEvents();
        CollectFaults(page->Widget(), page->Caption(), faults);
        CollectGridFaults(*page, page->Caption(), faults);
        // And on every other tab of a page with tabs.
        for (auto* tabs : page->Widget()->findChildren<QTabWidget*>())
            for (int i = 1; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                CollectFaults(page->Widget(), page->Caption() + " / " + tabs->tabText(i).toStdString(),
                              faults);
            }
        if (page->HorzScrollBar()->IsScrollBarVisible() ||
            window.ScrollBox1->HorzScrollBar()->IsScrollBarVisible())
            faults.push_back(page->Caption() + ": scrolls sideways");
    }
    std::string all;
    for (const std::string& fault : faults) all += fault + "\n";
    EXPECT_EQ(all, "");
}

}  // namespace
}  // namespace tv
