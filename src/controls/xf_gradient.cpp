/*
 * Holds a control's gradient settings and paints backgrounds with them. Each setter goes through
 * Store, which fires OnChange only when the value differs; Assign and Change copy whole sets of
 * settings. FillRect chooses a colour from the options and the hot state, then paints flat, framed
 * or graded. FillBack paints that fill behind what the canvas already shows and keeps everything
 * except pixels in the back colour. FillStep does the same with the step colour as the end colour,
 * and a process-wide flag set through SetGradientFillAvailable starts true.
 */
#include "controls/xf_gradient.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/brush.h"
#include "platform/rtl/class_info.h"

namespace tv {

namespace {

// A function-local static, so the flag exists from first use and starts true.
bool& FillAvailable() {
    static bool available = true;
    return available;
}

// Puts the brush back as it was when the painting is done.
class TBrushKeeper {
public:
    // Saves colour and style on construction and restores both in the destructor, so every return
    // path and any exception leave the brush as found; copying is deleted so the restore happens
    // only once.
    explicit TBrushKeeper(TBrush* brush) : fBrush(brush), fColor(brush->Color()), fStyle(brush->Style()) {}
    ~TBrushKeeper() {
        fBrush->SetColor(fColor);
        fBrush->SetStyle(fStyle);
    }
    TBrushKeeper(const TBrushKeeper&) = delete;
    TBrushKeeper& operator=(const TBrushKeeper&) = delete;

private:
    TBrush* fBrush;
    TColor fColor;
    TBrushStyle fStyle;
};

void FillFlat(TCanvas* canvas, const TRect& rect, TColor color) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(rect);
}

// A negative amount grows the rectangle; Inset({0,0,100,30}, 2) gives {2,2,98,28}.
TRect Inset(const TRect& r, int by) {
    return TRect{r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

}  // namespace

bool GradientFillAvailable() {
    return FillAvailable();
}

void SetGradientFillAvailable(bool available) {
    FillAvailable() = available;
}

const TClassInfo& TXFGradient::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXFGradient>("TXFGradient")
                                       .Published("Active", &TXFGradient::Active, &TXFGradient::SetActive)
                                       .Build();
    return info;
}

const TClassInfo& TXFGradientButton::StaticClassInfo() {
    using G = TXFGradientButton;
    static const TClassInfo info = TClassBuilder<G>("TXFGradientButton")
                                       .Published("Active", &G::Active, &G::SetActive)
                                       .Published("Direction", &G::Direction, &G::SetDirection)
                                       .Published("EndColor", &G::EndColor, &G::SetEndColor)
                                       .Published("HotColor", &G::HotColor, &G::SetHotColor)
                                       .Published("Options", &G::Options, &G::SetOptions)
                                       .Published("StartColor", &G::StartColor, &G::SetStartColor)
                                       .Published("SwapColors", &G::SwapColors, &G::SetSwapColors)
                                       .Build();
    return info;
}

TXFGradient::TXFGradient(TControl* control) : fControl(control) {}

TXFGradientButton::TXFGradientButton(TControl* control) : TXFGradient(control) {
    // A button starts with the gradient and hot-button options on.
    fOptions = {goGradient, goHotButton};
}

void TXFGradient::Changed() {
    if (OnChange) OnChange(this);
}

template <class T>
void TXFGradient::Store(T& field, T value) {
    // Equal values return early, so OnChange fires only on a real change.
    if (field == value) return;
    field = value;
    Changed();
}

void TXFGradient::SetActive(bool value) { Store(fActive, value); }
void TXFGradient::SetDirection(TGradientDirection value) { Store(fDirection, value); }
void TXFGradient::SetOptions(TXFGradientOptions value) { Store(fOptions, value); }
void TXFGradient::SetSwapColors(bool value) { Store(fSwapColors, value); }
void TXFGradient::SetStartColor(TColor value) { Store(fStartColor, value); }
void TXFGradient::SetEndColor(TColor value) { Store(fEndColor, value); }
void TXFGradient::SetHotColor(TColor value) { Store(fHotColor, value); }
void TXFGradient::SetStepColor(TColor value) { Store(fStepColor, value); }

void TXFGradient::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TXFGradient*>(Source);
    // A source of any other kind is handed to the base class.
    if (!other) return TPersistent::Assign(Source);
    fActive = other->fActive;
    fOptions = other->fOptions;
    fDirection = other->fDirection;
    fSwapColors = other->fSwapColors;
    fStartColor = other->fStartColor;
    fEndColor = other->fEndColor;
    fHotColor = other->fHotColor;
    fStepColor = other->fStepColor;
    // Fires once after all eight fields are copied, even when they already matched; Change
    // notifies only on a difference. fControl is not copied.
    Changed();
}

bool TXFGradient::Change(const TXFGradient* other) {
    if (!other) return false;
    const bool same = fActive == other->fActive && fOptions == other->fOptions &&
                      fDirection == other->fDirection && fSwapColors == other->fSwapColors &&
                      fStartColor == other->fStartColor && fEndColor == other->fEndColor &&
                      fHotColor == other->fHotColor && fStepColor == other->fStepColor;
    if (same) return false;
    // Assign only reads the source, so casting away const leaves it unchanged.
    Assign(const_cast<TXFGradient*>(other));
    return true;
}

// The themes argument is not read; activity depends on IsAvailable and the Active setting alone.
bool TXFGradient::IsActive(bool /*themesAllowed*/) const {
    return IsAvailable() && fActive;
}

bool TXFGradient::IsHotActive() const {
    return IsActive(true) &&
           (fOptions.Contains(goHotButton) || fOptions.Contains(goHotTrack) || fOptions.Contains(goHotColor));
}

void TXFGradient::FillRect(TCanvas* canvas, const TRect& rect, bool down, bool hot, TColor defaultColor) {
    TBrushKeeper keep(canvas->Brush());
    // Hot effects need the hot state and at least one of the three hot options.
    const bool hotEffects =
        hot && (fOptions.Contains(goHotButton) || fOptions.Contains(goHotTrack) || fOptions.Contains(goHotColor));
    TColor color;
    // clDefault means DefaultHotColor for the hot colour and the caller's defaultColor for the end
    // colour.
    if (hotEffects && fOptions.Contains(goHotColor))
        color = fHotColor == clDefault ? DefaultHotColor() : fHotColor;
    else
        color = fEndColor == clDefault ? defaultColor : fEndColor;
    TRect area = rect;
    // Hot tracking paints a frame darkened by 50, darkens the fill by 25 more when pressed, and
    // works inside the frame; without the hot-button option, that flat fill is all.
    if (hotEffects && fOptions.Contains(goHotTrack)) {
        FillFlat(canvas, area, GetShadowColor(color, -50));
        if (down) color = GetShadowColor(color, -25);
        area = Inset(area, 1);
        if (!fOptions.Contains(goHotButton)) return FillFlat(canvas, area, color);
    }
    if (fOptions.Contains(goGradient) || (hotEffects && fOptions.Contains(goHotButton))) {
        // The gradient runs from the start colour to the dark one, reversed by each of these.
        const bool reversed = (hotEffects && fOptions.Contains(goHotButton)) ^ fSwapColors ^
                              (!fOptions.Contains(goGradient) || (hotEffects && fOptions.Contains(goHotTrack)));
        TColor from = fStartColor;
        TColor to = GetShadowColor(color, -25);
        if (reversed) std::swap(from, to);
        // When fills are not available, the area inside any frame is left unpainted.
        if (IsAvailable()) canvas->GradientFill(area, from, to, fDirection);
        return;
    }
    FillFlat(canvas, area, color);
}

void TXFGradient::FillBack(TCanvas* canvas, const TRect& rect, bool offset, bool down, bool hot, int innerInset,
                           int outerInset, TColor backColor) {
    // Both insets are applied before the offset, so content stays put while outer moves by a
    // pixel.
    TRect outer = Inset(rect, outerInset);
    const TRect content = Inset(outer, innerInset);
    const bool hotTrack = hot && fOptions.Contains(goHotTrack);
    // Offset grows outer by one pixel: right and bottom when pressed, left and top when not, and
    // both ways while hot tracking. With rect {0,0,100,30}, outer inset 1 and inner inset 2, outer
    // is {1,1,99,29} and content is {3,3,97,27}; pressed and not hot, outer becomes {1,1,100,30}.
    if (offset) {
        if (down || hotTrack) {
            ++outer.Right;
            ++outer.Bottom;
        }
        if (!down || hotTrack) {
            --outer.Left;
            --outer.Top;
        }
    }
    // With no content area nothing is painted at all, not even the fill.
    if (content.IsEmpty()) return;
    // What the canvas shows there stays on top of the gradient, but for the back colour.
    TBitmap kept;
    kept.SetSize(content.Width(), content.Height());
    kept.Canvas()->CopyRect(TRect{0, 0, content.Width(), content.Height()}, canvas, content);
    FillRect(canvas, outer, down, hot, backColor);
    // Pixels in the back colour become transparent, so the fill shows through there and the rest
    // of the copy stays on top.
    kept.SetTransparentColor(backColor);
    kept.SetTransparent(true);
    canvas->Draw(content.Left, content.Top, &kept);
}

void TXFGradient::FillStep(TCanvas* canvas, const TRect& rect, bool offset, bool down, bool hot, int innerInset,
                           int outerInset, TColor backColor) {
    const TColor end = fEndColor;
    // The step colour stands in as end colour only for this fill; the field is written directly,
    // so no OnChange fires, and it is restored after success or exception.
    fEndColor = fStepColor;
    try {
        FillBack(canvas, rect, offset, down, hot, innerInset, outerInset, backColor);
    } catch (...) {
        fEndColor = end;
        throw;
    }
    fEndColor = end;
}

}  // namespace tv
