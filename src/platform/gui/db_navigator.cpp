/*
 * Draws and runs a row of buttons that move through and edit a dataset. NavigatorGlyph paints each
 * button's default picture. TNavButton is a painted push button that tracks presses and can
 * auto-repeat. TDBNavigator creates one button per kind, lays them out across its width and sends
 * their clicks to the dataset. A TNavDataLink tells the navigator whenever the dataset's state
 * changes, so it can re-evaluate which buttons are enabled. Buttons exist only once InitButtons
 * has run; until then, layout, hints, flat style and state updates skip them.
 */
#include "platform/gui/db_navigator.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "platform/gui/timer.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/dialog_service.h"

namespace tv {

namespace {

// Auto-repeat waits 400 ms after the press for the first repeat, then repeats every 100 ms.
constexpr uint32_t kRepeatFirstMs = 400;
constexpr uint32_t kRepeatNextMs = 100;

// Hints by button kind, in TNavigateBtn order, used wherever Hints has no text for a button.
constexpr std::string_view kDefaultHints[kNavButtonCount] = {
    "First record", "Prior record", "Next record", "Last record",  "Insert record",
    "Delete record", "Edit record", "Post edit",   "Cancel edit", "Refresh data"};

}  // namespace

// ---------------------------------------------------------------- the glyphs

std::unique_ptr<TBitmap> NavigatorGlyph(TNavigateBtn kind, int size) {
    // Two frames, each size pixels square, sit side by side. Frame 0 is drawn in black for the
    // enabled look and frame 1 in grey for the disabled one; GlyphPart picks them by index.
    QImage image(size * 2, size, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 0));
    for (int part = 0; part < 2; ++part) {
        QPainter p(&image);
        p.translate(part * size, 0);
        // Shapes are drawn on a 16 by 16 grid and scaled. With size 32, each unit is 2 pixels and
        // frame 1 starts at x 32.
        p.scale(size / 16.0, size / 16.0);
        const QColor ink = part == 0 ? QColor(0, 0, 0) : QColor(128, 128, 128);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The tip sits at mid-height (8) and the base runs from 3 to 13. For example, triangle(5,
        // 10) points left and triangle(11, 6) points right.
        auto triangle = [&](int tip, int base) {  // pointing left when tip < base
            p.drawPolygon(QPolygon({QPoint(tip, 8), QPoint(base, 3), QPoint(base, 13)}));
        };
        switch (kind) {
            case nbFirst: p.drawRect(4, 3, 2, 11); triangle(6, 11); break;
            case nbPrior: triangle(5, 10); break;
            case nbNext: triangle(11, 6); break;
            case nbLast: p.drawRect(10, 3, 2, 11); triangle(10, 5); break;
            case nbInsert: p.drawRect(7, 3, 2, 10); p.drawRect(3, 7, 10, 2); break;
            case nbDelete: p.drawRect(3, 7, 10, 2); break;
            case nbEdit: p.drawPolygon(QPolygon({QPoint(3, 13), QPoint(4, 10), QPoint(11, 3), QPoint(13, 5), QPoint(6, 12)})); break;
            case nbPost: p.drawPolygon(QPolygon({QPoint(2, 8), QPoint(4, 6), QPoint(7, 9), QPoint(12, 3), QPoint(14, 5), QPoint(7, 12)})); break;
            case nbCancel:
                p.drawPolygon(QPolygon({QPoint(3, 5), QPoint(5, 3), QPoint(13, 11), QPoint(11, 13)}));
                p.drawPolygon(QPolygon({QPoint(11, 3), QPoint(13, 5), QPoint(5, 13), QPoint(3, 11)}));
                break;
            case nbRefresh:
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ink, 2));
                // Qt arc angles are in sixteenths of a degree, so this draws a 300 degree arc
                // starting at 30 degrees.
                p.drawArc(QRect(3, 3, 10, 10), 30 * 16, 300 * 16);
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawPolygon(QPolygon({QPoint(9, 1), QPoint(14, 4), QPoint(9, 7)}));
                break;
        }
    }
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetImage(image);
    glyph->SetTransparentColor(kGlyphTransparentColor);
    return glyph;
}

// ---------------------------------------------------------------- a button

const TClassInfo& TNavButton::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TNavButton>("TNavButton").Build();
    return info;
}

// Each button starts with an empty glyph, so Paint draws only the frame until a glyph is assigned.
TNavButton::TNavButton(TComponent* AOwner) : TGraphicControl(AOwner), fGlyph(std::make_unique<TBitmap>()) {}

TNavButton::~TNavButton() {
    BeginDestroy();
}

void TNavButton::SetFlat(bool value) {
    if (value == fFlat) return;
    fFlat = value;
    Invalidate();
}

// Disabling drops any press in progress and stops the repeat timer, so a held button cannot keep
// clicking.
void TNavButton::SetEnabled(bool value) {
    if (!value) {
        fDown = false;
        fDragging = false;
        if (fRepeat) fRepeat->SetEnabled(false);
    }
    TGraphicControl::SetEnabled(value);
    Invalidate();
}

// Splits the glyph into fNumGlyphs equal frames. For example, a glyph 32 wide with 2 frames gives
// 16-pixel frames, and part 1 runs from x 16 to 32. A part past the last frame falls back to the
// last one, and 0 frames count as 1.
TRect TNavButton::GlyphPart(int part) const {
    const int count = std::max(fNumGlyphs, 1);
    const int w = fGlyph->Width() / count;
    part = std::min(part, count - 1);
    return TRect{part * w, 0, (part + 1) * w, fGlyph->Height()};
}

void TNavButton::Paint() {
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    // Flat buttons show a frame only while held down. The light edge is top-left and the dark edge
    // bottom-right, swapped while down.
    if (!fFlat || fDown) {
        // A raised frame, sunken while held down.
        const TColor light = fDown ? clBtnShadow : clBtnHighlight;
        const TColor dark = fDown ? clBtnHighlight : clBtnShadow;
        c->Brush()->SetColor(light);
        c->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
        c->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
        c->Brush()->SetColor(dark);
        c->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
        c->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
    }
    if (fGlyph->Empty()) return;
    // Enabled buttons use frame 0 and disabled buttons frame 1.
    const TRect part = GlyphPart(Enabled() ? 0 : 1);
    // The frame is copied into its own bitmap so that only that part is drawn with transparency.
    TBitmap image;
    image.SetSize(part.Width(), part.Height());
    image.Canvas()->CopyRect(TRect{0, 0, part.Width(), part.Height()}, fGlyph->Canvas(), part);
    image.SetTransparentColor(fGlyph->TransparentColor());
    image.SetTransparent(true);
    const int shift = fDown ? 1 : 0;
    // The glyph is centred and shifted one pixel down and right while held. For example, a
    // 16-pixel frame in a 24-pixel button starts at 4, or at 5 when down.
    c->Draw((r.Width() - part.Width()) / 2 + shift, (r.Height() - part.Height()) / 2 + shift, &image);
}

void TNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // The base call runs first either way. Only the left button presses, and only when the button
    // is enabled.
    if (Button != mbLeft || !Enabled()) return;
    fDragging = true;
    fDown = true;
    Invalidate();
    // The timer is made on first use and restarted here, so each press waits the full first delay
    // before repeating.
    if (fAutoRepeat) {
        if (!fRepeat) {
            fRepeat = std::make_unique<TTimer>();
            fRepeat->OnTimer = [this](TObject*) { RepeatTick(); };
        }
        fRepeat->SetEnabled(false);
        fRepeat->SetInterval(kRepeatFirstMs);
        fRepeat->SetEnabled(true);
    }
}

void TNavButton::RepeatTick() {
    // After the first tick the interval drops to the shorter repeat. Ticks while the pointer is
    // off the button do not click.
    fRepeat->SetInterval(kRepeatNextMs);
    if (fDown && fDragging) Click();
}

void TNavButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!fDragging) return;
    // While pressed, the button pops up when the pointer leaves and goes down again when it
    // returns, so releasing outside gives no click.
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    if (inside == fDown) return;
    fDown = inside;
    Invalidate();
}

void TNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Read before the state is reset: a click needs a press that began on this button and a
    // release over it.
    const bool clicked = fDragging && fDown && Button == mbLeft;
    fDragging = false;
    fDown = false;
    if (fRepeat) fRepeat->SetEnabled(false);
    Invalidate();
    // OnMouseUp handlers may free the button, so Click runs only if it is still alive.
    auto alive = Watch();
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (clicked && !alive.expired()) Click();
}

// ---------------------------------------------------------------- the navigator

// Follows the dataset's state for the buttons' enabled states.
class TDBNavigator::TNavDataLink : public TDataLink {
public:
    // Holds the navigator by reference; the navigator owns the link and detaches it in its
    // destructor.
    explicit TNavDataLink(TDBNavigator& owner) : fOwner(owner) {}

protected:
    // Each change of activity, data or edit state re-evaluates which buttons are enabled.
    void ActiveChanged() override { fOwner.UpdateButtonStates(); }
    void DataSetChanged() override { fOwner.UpdateButtonStates(); }
    void EditingChanged() override { fOwner.UpdateButtonStates(); }

private:
    TDBNavigator& fOwner;
};

const TClassInfo& TDBNavigator::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TDBNavigator>("TDBNavigator").Build();
    return info;
}

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomControl(AOwner), fDataLink(std::make_unique<TNavDataLink>(*this)), fHints(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 241, 25);
}

TDBNavigator::~TDBNavigator() {
    BeginDestroy();
    // Detaches from the data source before the link is freed along with the navigator.
    fDataLink->SetDataSource(nullptr);
}

TNavButton* TDBNavigator::CreateButton(TNavigateBtn) {
    // Factory called once per button by InitButtons with the button's kind; this one makes the
    // same plain button for every kind.
    return new TNavButton(this);
}

void TDBNavigator::InitButtons() {
    for (int i = 0; i < kNavButtonCount; ++i) {
        const auto kind = static_cast<TNavigateBtn>(i);
        TNavButton* button = CreateButton(kind);
        // The index is the kind, which LayoutButtons checks against the visible set.
        button->SetIndex(kind);
        button->SetParent(this);
        button->SetAutoRepeat(kind == nbPrior || kind == nbNext);
        button->SetFlat(fFlat);
        // The drawn default glyph goes only to a button that came without a glyph.
        if (button->Glyph()->Empty()) button->Glyph()->Assign(NavigatorGlyph(kind).get());
        // The kind is captured by value, so each button reports its own kind.
        button->OnClick = [this, kind](TObject*) { BtnClick(kind); };
        fButtons[static_cast<size_t>(i)] = button;
    }
    // Hints, layout and enabled states need the full button array, so they run after it is filled.
    ApplyHints();
    LayoutButtons();
    UpdateButtonStates();
}

TDataSource* TDBNavigator::DataSource() const {
    return fDataLink->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource* value) {
    fDataLink->SetDataSource(value);
    // The buttons follow the new source at once.
    UpdateButtonStates();
}

void TDBNavigator::SetEnabled(bool value) {
    TCustomControl::SetEnabled(value);
    // Enabled feeds into UpdateButtonStates: a disabled navigator passes no dataset there.
    UpdateButtonStates();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet value) {
    fVisibleButtons = value;
    // Hidden buttons stay in fButtons; layout only hides them.
    LayoutButtons();
}

void TDBNavigator::SetFlat(bool value) {
    fFlat = value;
    for (TNavButton* b : fButtons)
        if (b) b->SetFlat(value);
}

void TDBNavigator::SetHints(TStrings* value) {
    fHints->Assign(value);
    ApplyHints();
}

void TDBNavigator::ApplyHints() {
    for (int i = 0; i < kNavButtonCount; ++i) {
        if (!fButtons[static_cast<size_t>(i)]) continue;
        // An empty or missing line in Hints falls back to the built-in hint for that kind.
        const bool own = i < fHints->Count() && !fHints->Strings(i).empty();
        fButtons[static_cast<size_t>(i)]->SetHint(own ? fHints->Strings(i) : std::string(kDefaultHints[i]));
    }
}

void TDBNavigator::Resize() {
    TCustomControl::Resize();
    LayoutButtons();
}

void TDBNavigator::LayoutButtons() {
    int shown = 0;
    for (int i = 0; i < kNavButtonCount; ++i) shown += fVisibleButtons.Contains(static_cast<TNavigateBtn>(i));
    // With no button visible, the buttons keep their old bounds and visibility.
    if (shown == 0) return;
    // Example: ClientWidth 241 with 10 buttons shown gives 24 pixels each plus 1 extra pixel. The
    // first visible button is therefore 25 wide, and the row fills all 241.
    const int width = ClientWidth() / shown;
    const int extra = ClientWidth() - width * shown;  // the first buttons take the rest, a pixel each
    int left = 0, placed = 0;
    for (TNavButton* b : fButtons) {
        if (!b) continue;
        const bool visible = fVisibleButtons.Contains(b->Index());
        b->SetVisible(visible);
        if (!visible) continue;
        const int w = width + (placed++ < extra ? 1 : 0);
        b->SetBounds(left, 0, w, ClientHeight());
        left += w;
    }
}

void TDBNavigator::UpdateButtonStates() {
    // There is nothing to update until InitButtons has filled the array.
    if (!fButtons[0]) return;
    // A disabled navigator or an inactive link passes no dataset, and DataSetOperationEnabled
    // decides each button from that.
    const TDataSet* ds = Enabled() && fDataLink->Active() ? fDataLink->DataSet() : nullptr;
    for (int i = 0; i < kNavButtonCount; ++i)
        fButtons[static_cast<size_t>(i)]->SetEnabled(DataSetOperationEnabled(static_cast<TNavigateBtn>(i), ds));
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
    // A click with no active dataset does nothing, not even BeforeAction.
    TDataSet* ds = fDataLink->Active() ? fDataLink->DataSet() : nullptr;
    if (!ds) return;
    if (BeforeAction) BeforeAction(this, button);
    if (button == nbDelete && fConfirmDelete) {
        TMessageBoxRequest request;
        request.Text = std::string(kDeleteRecordQuestion);
        request.Buttons = TMsgButtons::OkCancel;
        request.Icon = TMsgIcon::Question;
        // When no one can answer, the question is taken as Cancel, so nothing is deleted.
        request.NonInteractiveAnswer = TMsgAnswer::Cancel;
        // Any answer but Ok leaves the record as it is and skips OnClick.
        if (DialogService().MessageBox(request) != TMsgAnswer::Ok) return;
    }
    RunDataSetOperation(button, *ds);
    // OnClick comes after the dataset operation has run.
    if (OnClick) OnClick(this, button);
}

}  // namespace tv
