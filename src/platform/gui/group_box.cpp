/*
 * Group boxes and radio groups built on the toolkit's QGroupBox. A radio group keeps its strings
 * in fItems and rebuilds one QRadioButton per item whenever the list changes. ArrangeButtons lays
 * the buttons out in fColumns columns inside the frame, and runs again on realignment and on a
 * change of columns. Clicks reach SetItemIndex through the button group. An fItemIndex of -1 means
 * no button is checked.
 */
#include "platform/gui/group_box.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "platform/gui/published_properties.h"
#include "platform/gui/qt_graphics.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"

namespace tv {

const TClassInfo& TCustomGroupBox::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TCustomGroupBox>("TCustomGroupBox").Build();
    return info;
}

const TClassInfo& TGroupBox::StaticClassInfo() {
    // The published properties, as scripts see them.
    static constexpr std::string_view kPublished[] = {
        "Anchors",     "Caption",     "Color",          "Font",       "ParentColor", "ParentFont",
        "OnClick",     "OnDblClick",  "OnEnter",        "OnExit",     "CTL3D",       "DragCursor",
        "DragMode",    "ParentCtl3D", "ParentShowHint", "OnDragDrop", "OnDragOver",  "OnEndDrag",
        "OnMouseDown", "OnMouseMove", "OnMouseUp",      "OnStartDrag"};
    static const TClassInfo info = PublishedClass<TGroupBox>("TGroupBox", kPublished);
    return info;
}

const TClassInfo& TRadioGroup::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TRadioGroup>("TRadioGroup").Build();
    return info;
}

// ---- TCustomGroupBox ----

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner, NewWidget<QGroupBox>()) {
    SetBounds(0, 0, 185, 105);
}

// Example: a 185 by 105 client area with a 13-pixel font gives Rect(2, 15, 183, 103). The max
// calls keep Right and Bottom from falling below Left and Top when the box is smaller than its
// margins.
TRect TCustomGroupBox::AlignRect() const {
    const QFontMetrics fm(ToQFont(*Font()));
    // The frame line and a margin on each side; the caption's height above.
    constexpr int kMargin = 2;
    TRect r = ClientRect();
    return Rect(r.Left + kMargin, r.Top + fm.height() + kMargin,
                std::max(r.Left + kMargin, r.Right - kMargin),
                std::max(r.Top + fm.height() + kMargin, r.Bottom - kMargin));
}

void TCustomGroupBox::TextChanged() {
    static_cast<QGroupBox*>(Widget())->setTitle(ToQString(Caption()));
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), fItems(std::make_unique<TStringList>()), fGroup(new QButtonGroup(Widget())) {
    GuardedConnect(this, fGroup, &QButtonGroup::idClicked, [this](int id) {
        // A click that may not change the value puts the check back on the button of fItemIndex,
        // so the shown choice stays the stored one.
        if (CanModify())
            SetItemIndex(id);
        else
            CheckChosenButton();
    });
    fItems->OnChange = [this](TObject*) { MakeButtons(); };
}

TRadioGroup::~TRadioGroup() {
    BeginDestroy();
    // Both handlers capture this, so they are cut off before the members go away.
    fItems->OnChange = nullptr;
    QObject::disconnect(fGroup, nullptr, nullptr, nullptr);
}

void TRadioGroup::MakeButtons() {
    for (QAbstractButton* b : fGroup->buttons()) {
        fGroup->removeButton(b);
        delete b;
    }
    for (int i = 0; i < fItems->Count(); ++i) {
        auto* b = new QRadioButton(ToQString(fItems->Strings(i)), Widget());
        // The id is the item index: idClicked passes it to SetItemIndex, and ArrangeButtons and
        // CheckChosenButton find the button by it.
        fGroup->addButton(b, i);
        b->setChecked(i == fItemIndex);
        b->show();
    }
    // Buttons were checked against the old index. An index past the new list's end matched none of
    // them, and is reset here so ItemIndex stays in range.
    if (fItemIndex >= fItems->Count()) fItemIndex = -1;
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
    const QList<QAbstractButton*> buttons = fGroup->buttons();
    if (buttons.isEmpty()) return;
    const int count = static_cast<int>(buttons.size());
    // Buttons fill columns top to bottom: 5 items in 2 columns give perColumn 3, so items 0 to 2
    // form the first column and 3 and 4 the second. A Width of 185 makes each column (185 - 10) /
    // 2 = 87 wide.
    const int perColumn = (count + fColumns - 1) / fColumns;
    const int buttonWidth = (Width() - 10) / fColumns;
    // The buttons share the room inside the frame, below the caption and the frame's top line as
    // the style draws them.
    auto* box = static_cast<QGroupBox*>(Widget());
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect contents =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
    const int room = std::max(contents.height(), 0);
    const int buttonHeight = room / perColumn;
    // Rows share the height evenly and the leftover pixels are split above them. A room of 80 with
    // 3 rows gives 26-pixel rows and a top margin 1 below contents.top().
    const int topMargin = contents.top() + (room % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        fGroup->button(i)->setGeometry((i / perColumn) * buttonWidth + 8,
                                       (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
}

void TRadioGroup::AlignControls(TRect rect) {
    TCustomGroupBox::AlignControls(rect);
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int value) {
    // Only -1 up to Count - 1 is accepted. Setting the current value again fires no Click.
    if (value < -1 || value >= fItems->Count()) ListIndexError(value);
    if (value == fItemIndex) return;
    fItemIndex = value;
    CheckChosenButton();
    Click();
}

void TRadioGroup::CheckChosenButton() {
    if (fItemIndex >= 0) {
        fGroup->button(fItemIndex)->setChecked(true);
    } else if (QAbstractButton* checked = fGroup->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step.
        fGroup->setExclusive(false);
        checked->setChecked(false);
        fGroup->setExclusive(true);
    }
}

void TRadioGroup::SetColumns(int value) {
    // A count of 0 or below becomes 1, so ArrangeButtons never divides by zero.
    fColumns = std::clamp(value, 1, 16);
    ArrangeButtons();
}

}  // namespace tv
