/*
 * Drops down a column's pick items under the grid's editor and takes its colours, wheel rows and
 * reading direction from Grid() when there is one. Typed keys build a search text matched against
 * item beginnings, the pointer chooses items as it moves, and releasing the left button closes the
 * list through DoCloseUp. For right-to-left reading, the list's own vertical bar is switched off
 * and a separate bar on the left mirrors it. Signal connections keep the two bars in step, and the
 * left bar is laid out again on show, resize and range changes.
 */
#include "controls/xdb_popup_pick_list.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "controls/xdb_grid.h"
#include "platform/gui/timer_clock.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/text_compare.h"

namespace tv {

namespace {

// The scroll area keeps its viewport margins to its own kind; the left scroll bar needs the one on
// the left.
struct ViewportMargins : QAbstractScrollArea {
    // setViewportMargins is protected in QAbstractScrollArea; naming it through this derived
    // struct lets its address be taken, and the call through the member pointer then works on any
    // scroll area, not only one of this type.
    static void SetLeft(QAbstractScrollArea* area, int left) {
        using Setter = void (QAbstractScrollArea::*)(int, int, int, int);
        (area->*static_cast<Setter>(&ViewportMargins::setViewportMargins))(left, 0, 0, 0);
    }
};

// Assumes the list's widget is a QAbstractScrollArea, as the constructor also does.
QAbstractScrollArea* AreaOf(const TControl& list) {
    return static_cast<QAbstractScrollArea*>(list.Widget());
}

}  // namespace

const TClassInfo& TXPopupPickList::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXPopupPickList>("TXPopupPickList").Build();
    return info;
}

TXPopupPickList::TXPopupPickList(TComponent* AOwner) : TXPopup<TCustomListBox>(AOwner) {
    SetCtl3D(false);
    SetTabStop(false);
    SetVisible(false);
    // Hot tracking: the pointer chooses the item it is over without a button held.
    static_cast<QAbstractScrollArea*>(Widget())->viewport()->setMouseTracking(true);
    // Its width is that of its widest entry: it scrolls up and down only.
    static_cast<QAbstractScrollArea*>(Widget())->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool TXPopupPickList::KeyPress(char16_t& Key) {
    // A false answer from the editor's handling means the key was used there, so the search is
    // left untouched.
    if (!TXPopup<TCustomListBox>::KeyPress(Key)) return false;
    if (Key == 8 || Key == 27) {
        fSearchText.clear();
        return true;
    }
    // Other control characters pass on without touching the search.
    if (Key < 32) return true;
    const uint32_t now = GetTickCount();
    // Unsigned subtraction stays right across a wrap of the tick counter; the first key after
    // construction compares against 0, so a key at tick 5000 clears the still empty text.
    if (now - fSearchTickCount > kSearchResetMs) fSearchText.clear();
    fSearchTickCount = now;
    // Characters, not bytes, are counted.
    if (Utf8ToUtf16(fSearchText).size() < kSearchMaxLength) AppendUtf8(fSearchText, Key);
    TStrings* items = Items();
    // The first match in item order wins; with no match, the chosen item stays where it was.
    for (int i = 0; i < items->Count(); ++i) {
        if (AnsiStartsText(fSearchText, items->Strings(i))) {
            SetItemIndex(i);
            break;
        }
    }
    return false;
}

void TXPopupPickList::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomListBox::MouseMove(Shift, X, Y);
    // Only a real item that differs from the chosen one is set, so moving within one row sets
    // nothing.
    const int index = ItemAtPos({X, Y}, true);
    if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

void TXPopupPickList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The base handler may free the list; the weak watch tells whether this object still exists
    // before any member is touched.
    auto alive = Watch();
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    if (alive.expired() || Button != mbLeft) return;
    DoCloseUp(ClientRect().Contains({X, Y}));
}

void TXPopupPickList::DrawItem(int Index, TRect Rect, uint8_t State) {
    TXCustomDBGrid* grid = Grid();
    // Without a grid, with an OnDrawItem handler, or in standard style, the plain list box drawing
    // is used.
    if (!grid || OnDrawItem || Style() == lbStandard) return TCustomListBox::DrawItem(Index, Rect, State);
    TCanvas* canvas = Canvas();
    TRect item = Rect;
    // The bottom pixel is left for the data line drawn below.
    --item.Bottom;
    if (State & odSelected) {
        // Treats clDefault and clNone alike as a request for the grid's default.
        auto either = [](TColor c, TColor fallback) { return c == clDefault || c == clNone ? fallback : c; };
        // With row selection, or with no row colour, the item is drawn as a selected cell with the
        // highlight text colour; otherwise only the row colour is used and the font keeps its
        // colour.
        if (grid->Options().Contains(dgRowSelect) || grid->SelectRowColor() == clNone) {
            canvas->Brush()->SetColor(either(grid->SelectCellColor(), grid->DefaultSelectCellColor()));
            const TColor text = grid->HighlightText();
            // clNone here keeps the list's own font colour rather than the grid's default.
            canvas->Font()->SetColor(text == clDefault ? grid->DefaultHighlightText()
                                     : text == clNone  ? Font()->Color()
                                                       : text);
        } else {
            canvas->Brush()->SetColor(either(grid->SelectRowColor(), grid->DefaultSelectRowColor()));
        }
    }
    canvas->FillRect(item);
    const std::string text = Items()->Strings(Index);
    // Text starts 2 pixels in and is centred vertically: an item 17 pixels high with text 13 high
    // puts it 2 below the top.
    canvas->TextRect(item, item.Left + 2, item.Top + (item.Height() - canvas->TextHeight(text)) / 2, text);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(grid->DefaultDataLineColor());
    canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
    canvas->LineTo(Rect.Right, Rect.Bottom - 1);
    // Counts the whole rows that fit: a client height of 100 and items of 18 give 5, so a sixth
    // item draws the edge line. The height check avoids dividing by zero.
    if (ItemHeight() > 0 && Items()->Count() > ClientHeight() / ItemHeight()) {
        // Along the edge the scroll bar stands at.
        const int x = UseRightToLeftScrollBar() ? Rect.Left : Rect.Right - 1;
        canvas->Pen()->SetColor(grid->FixedLineColor());
        canvas->MoveTo(x, Rect.Top);
        canvas->LineTo(x, Rect.Bottom);
    }
    if (State & odFocused) canvas->DrawFocusRect(Rect);
}

TBiDiMode TXPopupPickList::BiDiMode() const {
    // A mode set on the list wins; otherwise the grid's mode is used, and left to right when there
    // is no grid.
    if (fBiDiMode) return *fBiDiMode;
    return Grid() ? Grid()->BiDiMode() : bdLeftToRight;
}

void TXPopupPickList::SetBiDiMode(TBiDiMode value) {
    fBiDiMode = value;
    // Both the bar's side and the edge line depend on the mode, so the bar is placed again and the
    // items repainted.
    PlaceScrollBar();
    Invalidate();
}

bool TXPopupPickList::UseRightToLeftScrollBar() const {
    const TBiDiMode mode = BiDiMode();
    return mode == bdRightToLeft || mode == bdRightToLeftNoAlign;
}

void TXPopupPickList::PlaceScrollBar() {
    QAbstractScrollArea* area = AreaOf(*this);
    const bool left = UseRightToLeftScrollBar();
    // The left bar is made once and kept even if the mode later returns to left to right; as a Qt
    // child of the area, it is freed with it. Values flow both ways, and setting an equal value
    // emits nothing in Qt, so the two bars do not echo without end.
    if (left && !fLeftBar) {
        // A bar of our own stands left of the rows and moves with the list's own (hidden) one,
        // which the list keeps up to date as its rows and height change.
        fLeftBar = new QScrollBar(Qt::Vertical, area);
        QScrollBar* own = area->verticalScrollBar();
        GuardedConnect(this, own, &QScrollBar::rangeChanged, [this](int, int) { LayOutLeftScrollBar(); });
        GuardedConnect(this, own, &QScrollBar::valueChanged, [this](int value) { fLeftBar->setValue(value); });
        GuardedConnect(this, fLeftBar, &QScrollBar::valueChanged,
                       [area](int value) { area->verticalScrollBar()->setValue(value); });
    }
    // While the left bar serves, the list's own bar stays hidden; otherwise it shows when needed.
    area->setVerticalScrollBarPolicy(left ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    LayOutLeftScrollBar();
}

void TXPopupPickList::LayOutLeftScrollBar() {
    // Changing the margin lays the rows out again and emits rangeChanged, which calls back here;
    // the flag stops that nested call.
    if (!fLeftBar || fLayingOutBar) return;
    QAbstractScrollArea* area = AreaOf(*this);
    const QScrollBar* own = area->verticalScrollBar();
    bool shown = false;
    int width = 0;
    fLayingOutBar = true;
    // Once more after the margin changed: the range the rows then report decides.
    for (int pass = 0; pass < 2; ++pass) {
        // The bar is shown only for right-to-left reading and while the range is not empty; when
        // every row fits, the margin returns to 0.
        shown = UseRightToLeftScrollBar() && own->maximum() > own->minimum();
        width = shown ? fLeftBar->sizeHint().width() : 0;
        ViewportMargins::SetLeft(area, width);
    }
    fLayingOutBar = false;
    // The contents rect already excludes the margin just set, so the bar fills the strip left of
    // the rows at full height.
    const QRect inside = area->contentsRect();
    fLeftBar->setRange(own->minimum(), own->maximum());
    fLeftBar->setPageStep(own->pageStep());
    fLeftBar->setSingleStep(own->singleStep());
    fLeftBar->setValue(own->value());
    fLeftBar->setGeometry(inside.left(), inside.top(), width, inside.height());
    fLeftBar->setVisible(shown);
}

bool TXPopupPickList::WidgetEvent(QEvent* e, bool viewport) {
    // A list shown by itself (not from an editor) reads as its grid does then.
    if (!viewport && e->type() == QEvent::Show) PlaceScrollBar();
    // A resize changes the page size and the range, so the left bar is laid out again.
    if (!viewport && e->type() == QEvent::Resize) LayOutLeftScrollBar();
    if (viewport && e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        // 120 units make one wheel notch; smaller deltas give 0 steps and are swallowed without
        // scrolling.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps != 0) WheelTurned(steps);
        e->accept();
        return true;
    }
    return TXPopup<TCustomListBox>::WidgetEvent(e, viewport);
}

void TXPopupPickList::WheelTurned(int steps) {
    const int rows = Grid() ? Grid()->MouseWheelScrollRows() : 1;
    // Positive steps move the list up: top item 10, one step and 3 rows per step give 7, while
    // from top item 1 the result clamps to 0.
    SetTopIndex(std::max(0, TopIndex() - steps * rows));
}

}  // namespace tv
