/*
 * Wraps a Qt combo box as the class library's combo box control. Items, selection, edit text and
 * list state are read from and written to the QComboBox directly. TComboWidget reports when the
 * list opens and closes. TComboItems lets the shared string store edit the box's items. The
 * constructor routes Qt signals into Click, Change, DropDown and CloseUp. Only editable styles
 * have an edit part, so each edit-text accessor first checks for a line edit.
 */
#include "platform/gui/combo_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "platform/gui/item_strings.h"
#include "platform/gui/line_text.h"
#include "platform/gui/published_properties.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"

namespace tv {

namespace {

// A combo box that says when its list opens.
class TComboWidget : public QComboBox {
public:
    // Called just before the list is shown, so a handler can still change the items it will show.
    std::function<void()> OnPopup;
    std::function<void()> OnPopupClosed;
    void showPopup() override {
        if (OnPopup) OnPopup();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        // hidePopup can run when the list is already hidden. Checking the view first makes
        // OnPopupClosed fire once per real close, not on every call.
        const bool wasOpen = view()->isVisible();
        QComboBox::hidePopup();
        if (wasOpen && OnPopupClosed) OnPopupClosed();
    }
};

// Lets TItemStrings keep its items in the combo box itself. Each call maps straight to the
// matching QComboBox call, so the stored items and the list shown cannot differ.
class TComboItems : public TItemStrings::TItems {
public:
    explicit TComboItems(QComboBox* box) : fBox(box) {}
    int Count() const override { return fBox->count(); }
    QString Text(int i) const override { return fBox->itemText(i); }
    void SetText(int i, const QString& text) override { fBox->setItemText(i, text); }
    // An item's object is kept as a plain pointer value in the item's data, and the box owns
    // nothing. An item with no data gives back null.
    TObject* Object(int i) const override {
        return reinterpret_cast<TObject*>(fBox->itemData(i).value<quintptr>());
    }
    void SetObject(int i, TObject* object) override {
        fBox->setItemData(i, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    }
    void Insert(int i, const QString& text) override { fBox->insertItem(i, text); }
    void Remove(int i) override { fBox->removeItem(i); }
    void Clear() override { fBox->clear(); }
    // Repaints are turned off while updating, so a batch of inserts or removes shows only once, at
    // the end.
    void SetUpdating(bool updating) override { fBox->setUpdatesEnabled(!updating); }

private:
    QComboBox* fBox;
};

// Every TCustomComboBox is built on a TComboWidget, so this cast to its QComboBox base holds.
QComboBox* Box(const TCustomComboBox* c) {
    return static_cast<QComboBox*>(c->Widget());
}

}  // namespace

const TClassInfo& TCustomComboBox::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TCustomComboBox>("TCustomComboBox").Build();
    return info;
}

const TClassInfo& TComboBox::StaticClassInfo() {
    // The published properties, as scripts see them.
    static constexpr std::string_view kPublished[] = {
        "Style",          "Anchors",    "Color",      "DropDownCount", "Font",       "MaxLength",
        "ParentColor",    "ParentFont", "Sorted",     "Text",          "OnChange",   "OnClick",
        "OnDblClick",     "OnDropDown", "OnEnter",    "OnExit",        "OnKeyDown",  "OnKeyPress",
        "OnKeyUp",        "CTL3D",      "DragMode",   "DragCursor",    "ItemHeight", "ParentCtl3D",
        "ParentShowHint", "OnDragDrop", "OnDragOver", "OnDrawItem",    "OnEndDrag",  "OnMeasureItem",
        "OnStartDrag"};
    static const TClassInfo info = PublishedClass<TComboBox>("TComboBox", kPublished);
    return info;
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner, NewWidget<TComboWidget>()) {
    auto* box = static_cast<TComboWidget*>(Widget());
    fItems = std::make_unique<TItemStrings>(std::make_unique<TComboItems>(box));
    // These callbacks run from inside Qt's popup calls, so handler exceptions are caught here and
    // passed to HandleGuiException instead of going through Qt.
    box->OnPopup = [this] {
        try {
            DropDown();
        } catch (...) {
            HandleGuiException(this);
        }
    };
    box->OnPopupClosed = [this] {
        try {
            CloseUp();
        } catch (...) {
            HandleGuiException(this);
        }
    };
    // A choice from the list: Click, then Change, as the class library reports it.
    GuardedConnect(this, box, &QComboBox::activated, [this](int) {
        // activated comes only from an operator's choice, even of the item already chosen, and not
        // from setCurrentIndex. Click may free the control, so Change runs only while the watched
        // control is still alive.
        auto alive = Watch();
        Click();
        if (!alive.expired()) Change();
    });
    // Defaults are the window colour, a place in the tab order and the editable drop-down style;
    // the field's list length is pushed to the widget.
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetStyle(csDropDown);
    SetDropDownCount(fDropDownCount);
    SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() {
    BeginDestroy();
    // The callbacks are cleared so that a list hidden while the widget is torn down cannot call
    // back into this part-destroyed object.
    static_cast<TComboWidget*>(Widget())->OnPopup = nullptr;
    static_cast<TComboWidget*>(Widget())->OnPopupClosed = nullptr;
}

TStrings* TCustomComboBox::Items() const {
    return fItems.get();
}

void TCustomComboBox::SetItems(TStrings* value) {
    fItems->Assign(value);
}

int TCustomComboBox::ItemIndex() const {
    return Box(this)->currentIndex();
}

void TCustomComboBox::SetItemIndex(int value) {
    // -1 is allowed and means no item; any value outside -1 to Count-1 goes to ListIndexError.
    if (value < -1 || value >= fItems->Count()) ListIndexError(value);
    Box(this)->setCurrentIndex(value);
    // When the box lacks focus, this scrolls the edit text back so a long item shows from its
    // start.
    ShowTextFromStart(Box(this)->lineEdit());
}

bool TCustomComboBox::DroppedDown() const {
    return Box(this)->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool value) {
    // Does nothing when the list is already in the asked state. Otherwise the virtual calls reach
    // TComboWidget, so OnDropDown fires just as it does for a click.
    if (value == DroppedDown()) return;
    if (value)
        Box(this)->showPopup();
    else
        Box(this)->hidePopup();
}

void TCustomComboBox::Clear() {
    fItems->Clear();
    // An editable box keeps its edit text apart from its items, so the text is cleared too.
    SetText("");
}

void TCustomComboBox::SelectAll() {
    if (QLineEdit* edit = Box(this)->lineEdit()) edit->selectAll();
}

int TCustomComboBox::SelStart() const {
    QLineEdit* edit = Box(this)->lineEdit();
    if (!edit) return 0;
    // Non-editable styles have no line edit and report 0. With a selection its start is given,
    // otherwise the cursor position.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomComboBox::SetSelStart(int value) {
    if (QLineEdit* edit = Box(this)->lineEdit()) edit->setCursorPosition(std::max(value, 0));
}

int TCustomComboBox::SelLength() const {
    QLineEdit* edit = Box(this)->lineEdit();
    return edit ? static_cast<int>(edit->selectedText().size()) : 0;
}

void TCustomComboBox::SetSelLength(int value) {
    // The selection runs from the current SelStart; a negative length selects nothing.
    if (QLineEdit* edit = Box(this)->lineEdit()) edit->setSelection(SelStart(), std::max(value, 0));
}

std::string TCustomComboBox::SelText() const {
    QLineEdit* edit = Box(this)->lineEdit();
    return edit ? FromQString(edit->selectedText()) : std::string();
}

void TCustomComboBox::SetSelText(const std::string& value) {
    if (QLineEdit* edit = Box(this)->lineEdit()) edit->insert(ToQString(value));
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    fStyle = value;
    QComboBox* box = Box(this);
    // Only csDropDown and csSimple get an edit part; any other style is a pick-only list.
    const bool editable = value == csDropDown || value == csSimple;
    // Switching between the two editable styles only records the style, because the widget stays
    // the same.
    if (box->isEditable() == editable) return;
    box->setEditable(editable);
    // setEditable(true) makes a new line edit, so the stored MaxLength (0 giving 32767) and the
    // edit signal are set up on it each time.
    if (QLineEdit* edit = box->lineEdit()) {
        edit->setMaxLength(fMaxLength > 0 ? fMaxLength : 32767);
        GuardedConnect(this, edit, &QLineEdit::textEdited, [this](const QString&) { Change(); });
    }
}

void TCustomComboBox::SetDropDownCount(int value) {
    // At least one row is shown: 0 or less becomes 1.
    fDropDownCount = std::max(value, 1);
    Box(this)->setMaxVisibleItems(fDropDownCount);
}

bool TCustomComboBox::Sorted() const {
    return fItems->Sorted();
}

void TCustomComboBox::SetSorted(bool value) {
    fItems->SetSorted(value);
}

void TCustomComboBox::SetMaxLength(int value) {
    fMaxLength = std::max(value, 0);
    // Stored so SetStyle can apply it when no edit part exists yet; negative values become 0.
    if (QLineEdit* edit = Box(this)->lineEdit()) edit->setMaxLength(fMaxLength > 0 ? fMaxLength : 32767);
}

std::string TCustomComboBox::GetText() const {
    // Gives the edit text in editable styles, otherwise the chosen item's text.
    return FromQString(Box(this)->currentText());
}

void TCustomComboBox::SetTextValue(const std::string& value) {
    QComboBox* box = Box(this);
    if (box->isEditable()) {
        box->setEditText(ToQString(value));
        ShowTextFromStart(box->lineEdit());
        return;
    }
    // A list to choose from only: the text chooses the item that has it (case aside), if any.
    box->setCurrentIndex(box->findText(ToQString(value), Qt::MatchFixedString));
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {}

}  // namespace tv
