// The data grid's option sets and the setters that do more than store: the mapping of Options
// onto the base grid's options, the rules of OptionsEx, the clamps of the line counts and bounds,
// the colours that follow FixedColor, the automatic choice of the 3D border, and the interplay of
// StretchMode with the scroll bars.

#include <algorithm>

#include "controls/xdb_grid.h"
#include "controls/xdb_inplace_edit.h"
#include "platform/gui/image_list.h"

namespace tv {

namespace {

// Each grid option and the base options it stands for.
struct TOptionMapping {
    TXDBGridOption Option;
    TGridOptions Base;
};
// dgColumnResize is the one option that brings in two base options, column sizing and column
// moving. Grid options missing from this table, such as dgTitles, dgIndicator or dgMultiSelect,
// never reach the base grid.
constexpr TOptionMapping kOptionMappings[] = {
    {dgColLines, {goVertLine}},         {dgRowLines, {goHorzLine}},
    {dgColumnResize, {goColSizing, goColMoving}}, {dgRowResize, {goRowSizing}},
    {dgTabs, {goTabs}},                 {dgRowSelect, {goRowSelect}},
    {dgEditing, {goEditing}},           {dgAlwaysShowEditor, {goAlwaysShowEditor}},
    {dgThumbTracking, {goThumbTracking}},
};

// The members of a set that differ between two values of it.
template <class E>
TSet<E> Changed(TSet<E> a, TSet<E> b) {
    // XOR of the bit masks keeps the members held by exactly one side. For example, {A, B} against
    // {B, C} gives {A, C}.
    return TSet<E>::FromBits(a.Bits() ^ b.Bits());
}

template <class E>
bool AnyOf(TSet<E> set, std::initializer_list<E> members) {
    // True when the set and the listed members share at least one member. An empty member list
    // always gives false.
    return !(set * TSet<E>(members)).Empty();
}

bool HasHorzBar(TScrollStyle style) {
    // Only the two styles with a horizontal bar count; ssVertical and ssNone give false.
    return style == ssHorizontal || style == ssBoth;
}

// The fixed styles whose border a grid line change may have to redraw.
bool RedrawsBorder(TFixedStyle style) {
    // fsDefault and any other style not named here give false.
    return style == fsSoft || style == fsGreat || style == fsGray || style == fsFine || style == fsMild;
}

}  // namespace

// ---------------------------------------------------------------- option sets

void TXCustomDBGrid::ApplyBaseOptions(TXDBGridOptions value) {
    // The base set is rebuilt from the mapping table alone, so any base option set earlier but not
    // mapped is dropped by the next assignment.
    TGridOptions base;
    for (const TOptionMapping& m : kOptionMappings)
        if (value.Contains(m.Option)) base = base + m.Base;
    // The qualified call goes straight to the base grid's setter and not to this class's
    // SetOptions.
    TCustomGrid::SetOptions(base);
}

void TXCustomDBGrid::SetOptions(TXDBGridOptions value) {
    // The comparison runs before the dgRowSelect stripping below, so an unchanged value returns
    // with no base update and no reactions.
    if (value == fOptions) return;
    // Row selection rules out editing. For example, {dgRowSelect, dgEditing, dgAlwaysShowEditor}
    // is stored as {dgRowSelect}.
    if (value.Contains(dgRowSelect)) {
        value.Exclude(dgEditing);
        value.Exclude(dgAlwaysShowEditor);
    }
    ApplyBaseOptions(value);
    // Both tests read fOptions while it still holds the old value, so they must run before the
    // assignment below.
    const bool removingMultiSelect = fOptions.Contains(dgMultiSelect) && !value.Contains(dgMultiSelect);
    const bool addingRowSelect = !fOptions.Contains(dgRowSelect) && value.Contains(dgRowSelect);
    // The selection is cleared when multi-select is turned off, or when row select is newly turned
    // on while columns are selected.
    if (removingMultiSelect || (addingRowSelect && ColsSelection())) ClearSelection();
    // The difference is taken against the old options before they are overwritten; the reactions
    // below read only this difference.
    const TXDBGridOptions changed = Changed(fOptions, value);
    fOptions = value;
    // The scroll lock is raised around every reaction and lowered on both the normal and the
    // exception path, so the counter stays balanced.
    ++fScrollLock;
    auto reactions = [&] {
        // Sequence options are updated before the layout is rebuilt.
        if (changed.Contains(dgForceSequence)) UpdateSequence(false);
        if (AnyOf(changed, {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines,
                            dgRowSelect, dgAlwaysShowSelection, dgMultiSelect, dgInternalSelect, dgTitleHeaders,
                            dgTitleWidthOff, dgIndicatorMarkOff, dgMarkerAutoAlign, dgForceSequence}))
            LayoutChanged();
        if (AnyOf(changed, {dgTitles, dgIndicator, dgColLines, dgRowLines, dgTitleHeaders, dgTitleWidthOff}))
            RefreshEditor();
        if (AnyOf(changed, {dgIndicator, dgColLines, dgTitleWidthOff})) StretchGrid();
        // The border is adjusted when the grid is themed or its fixed style is one that
        // RedrawsBorder names.
        if (AnyOf(changed, {dgColLines, dgRowLines}))
            Auto3D(IsGridThemed() || RedrawsBorder(fFixedStyle));
    };
    // The catch lowers the lock and rethrows, so an exception from a reaction still reaches the
    // caller.
    try {
        reactions();
    } catch (...) {
        --fScrollLock;
        throw;
    }
    --fScrollLock;
}

void TXCustomDBGrid::SetOptionsEx(TXDBGridOptionsEx value) {
    // Running means neither loading nor designing. The automatic hiding below is applied only
    // then.
    const bool running = !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning);
    if (running && value.Contains(dgSelectedAutoHidden)) {
        // The rows that show the selected rows' totals are there only while rows are selected.
        const std::pair<TXDBGridOptionEx, TXDBGridOptionEx> rows[] = {
            {dgTotalHeaderSelected, dgTotalHeader},
            {dgTotalValuesSelected, dgTotalValues},
            {dgTotalFooterSelected, dgTotalFooter}};
        for (const auto& [selected, row] : rows)
            if (value.Contains(selected)) {
                // For example, with {dgSelectedAutoHidden, dgTotalValuesSelected} and no rows
                // selected, dgTotalValues is removed. Once rows are selected, it is added.
                if (fTotals->Selected())
                    value.Include(row);
                else
                    value.Exclude(row);
            }
    }
    // This first check comes after the automatic hiding, so a value that this hiding brings back
    // to the current one changes nothing.
    if (value == fOptionsEx) return;
    // Any total row forces dgBlankRow in, so dgBlankRow cannot be removed while a total row is
    // set.
    if (AnyOf(value, {dgTotalHeader, dgTotalValues, dgTotalFields, dgTotalFooter})) value.Include(dgBlankRow);
    // The selected-only total rows and dgCalcSelectedRows exclude each other; the selected-only
    // rows win.
    if (AnyOf(value, {dgTotalHeaderSelected, dgTotalValuesSelected, dgTotalFooterSelected}))
        value.Exclude(dgCalcSelectedRows);
    // The forced changes can bring the value back to the stored one, so the value is compared
    // again.
    if (value == fOptionsEx) return;
    const TXDBGridOptionsEx changed = Changed(fOptionsEx, value);
    // Added holds only the members newly turned on. Removing a total row does not by itself
    // trigger a totals update through this set.
    const TXDBGridOptionsEx added = changed * value;
    fOptionsEx = value;
    if (AnyOf(changed, {dgLoadCurrentOrder, dgAutoUpdateOrder, dgAutoAscendOrder})) UpdateOrder(true);
    if (changed.Contains(dgAutoUpdateSequence)) UpdateSequence(false);
    // Totals are recalculated when a total row or dgCalcInvisibleRows is added, or when any
    // calculation option flips either way.
    if (AnyOf(added, {dgTotalHeader, dgTotalValues, dgTotalFooter, dgCalcInvisibleRows}) ||
        AnyOf(changed, {dgAutoUpdateTotals, dgCalcWholeDataSet, dgCalcSelectedRows, dgTotalHeaderSelected,
                        dgTotalValuesSelected, dgTotalFooterSelected}))
        UpdateTotals(true);
    if (AnyOf(changed, {dgBlankRow, dgTotalHeader, dgTotalValues, dgTotalFields, dgTotalFooter, dgTotalColLines,
                        dgTotalHeaderBox, dgTotalValuesBox, dgTotalFieldsBox, dgTotalFooterBox, dgTotalDataBoxOnly}))
        LayoutChanged();
    // The box and column-line options rebuild the layout but do not refresh the editor; only the
    // rows and the blank row do.
    if (AnyOf(changed, {dgBlankRow, dgTotalHeader, dgTotalValues, dgTotalFields, dgTotalFooter})) RefreshEditor();
}

void TXCustomDBGrid::SetOptionsExt(TXDBGridOptionsExt value) {
    // An extended option set is stored as given, with no rules between its members.
    if (value == fOptionsExt) return;
    const TXDBGridOptionsExt changed = Changed(fOptionsExt, value);
    fOptionsExt = value;
    if (changed.Contains(dgAutoUpdateListItems)) UpdateListItems(false);
    if (AnyOf(changed, {dgAutoNumberColumn, dgAutoSelectColumn})) LayoutChanged();
}

void TXCustomDBGrid::SetResizeOptions(TXResizeOptions value) {
    // Without column resizing, the optimal and default width options are dropped. The result is
    // stored with no redraw.
    if (!value.Contains(roColumnResize)) {
        value.Exclude(roOptimalWidth);
        value.Exclude(roDefaultWidth);
    }
    fResizeOptions = value;
}

// ---------------------------------------------------------------- the 3D border

void TXCustomDBGrid::Auto3D(bool borderAdjust) {
    // While the automatic choice is off, the manually set Ctl3D is left alone.
    if (!fCtl3DAuto) return;
    // The 3D look is wanted for a themed grid, or, with themes off, for the fsDefault and fsSoft
    // fixed styles.
    const bool wanted = IsGridThemed() || (!ThemesEnabled() && (fFixedStyle == fsDefault || fFixedStyle == fsSoft));
    if (wanted != Ctl3D()) {
        // Through the base control, so that the choice stays automatic.
        TCustomGrid::SetCtl3D(wanted);
        // After a switch the method returns, so the invalidate below happens only when Ctl3D
        // already matches.
        return;
    }
    // When Ctl3D is unchanged, a flat grid with a single border is repainted, but only if the
    // caller asks for the border to be adjusted.
    if (borderAdjust && BorderStyle() == bsSingle && !Ctl3D()) Invalidate();
}

void TXCustomDBGrid::SetCtl3D(bool value) {
    // An explicit assignment ends the automatic choice before the base grid takes the value.
    fCtl3DAuto = false;
    TCustomGrid::SetCtl3D(value);
    // The row count is not recalculated while the component is loading.
    if (!ComponentState().Contains(csLoading)) UpdateRowCount();
}

void TXCustomDBGrid::SetCtl3DAuto(bool value) {
    if (value == fCtl3DAuto) return;
    fCtl3DAuto = value;
    if (value) {
        // Turning the automatic choice on stops following the parent. The base setter is used
        // here, which skips this class's SetParentCtl3D.
        TCustomGrid::SetParentCtl3D(false);
        Auto3D(false);
    }
    if (!ComponentState().Contains(csLoading)) UpdateRowCount();
}

void TXCustomDBGrid::SetParentCtl3D(bool value) {
    // Following the parent turns the automatic choice off; passing false leaves fCtl3DAuto as it
    // is.
    if (value) fCtl3DAuto = false;
    TCustomGrid::SetParentCtl3D(value);
}

void TXCustomDBGrid::SetBorderStyle(TBorderStyle value) {
    TCustomGrid::SetBorderStyle(value);
    // The row count is recalculated after the base border changes, except during loading.
    if (!ComponentState().Contains(csLoading)) UpdateRowCount();
}

void TXCustomDBGrid::SetBiDiMode(TBiDiMode value) {
    if (value == fBiDiMode) return;
    fBiDiMode = value;
    // Right-to-left turns double buffering off. Switching back to another mode does not turn it on
    // again.
    if (value == bdRightToLeft) fDoubleBuffered = false;
    // The columns stand mirrored, or no longer.
    DirectionChanged();
    // The editor takes the new direction, keeping what was typed in it.
    if (auto* editor = dynamic_cast<TXInplaceEditList*>(InplaceEditor())) editor->DirectionChanged();
    // The ring is synchronized last, after the columns and the editor have taken the new
    // direction.
    SynchronizeRing();
}

// ---------------------------------------------------------------- colours and looks

void TXCustomDBGrid::SetFixedColor(TColor value) {
    // The filler and header colours follow the fixed colour until their own setters mark them as
    // custom.
    if (!fCustomFillerColor) fFillerColor = value;
    if (!fCustomHeaderColor) fHeaderColor = value;
    fTotals->FollowFixedColor(value);
    // The dependent colours and the totals are updated before the base grid takes the fixed
    // colour.
    TCustomGrid::SetFixedColor(value);
}

void TXCustomDBGrid::SetFillerColor(TColor value) {
    // The flag is set even when the value is unchanged, so assigning the current colour still
    // stops it from following FixedColor.
    fCustomFillerColor = true;
    if (value == fFillerColor) return;
    fFillerColor = value;
    // The filler is cell (0, 0), which is redrawn only when both the titles and the indicator are
    // shown.
    if (fOptions.Contains(dgTitles) && fOptions.Contains(dgIndicator)) InvalidateCell(0, 0);
}

void TXCustomDBGrid::SetFillerIndex(int value) {
    // Unlike SetFillerColor, this setter does not mark anything as custom.
    if (value == fFillerIndex) return;
    fFillerIndex = value;
    if (fOptions.Contains(dgTitles) && fOptions.Contains(dgIndicator)) InvalidateCell(0, 0);
}

void TXCustomDBGrid::SetHeaderColor(TColor value) {
    // As with the filler, any assignment, even of the current colour, stops the header from
    // following FixedColor.
    fCustomHeaderColor = true;
    if (value == fHeaderColor) return;
    fHeaderColor = value;
    if (fOptions.Contains(dgTitles) && fOptions.Contains(dgTitleHeaders)) LayoutChanged();
}

void TXCustomDBGrid::SetFixedCols(int value) {
    // A negative count is clamped to 0.
    if (value < 0) value = 0;
    if (value == fFixedCols) return;
    fFixedCols = value;
    LayoutChanged();
    RefreshEditor();
    SynchronizeRing();
}

void TXCustomDBGrid::SetFixedStyle(TFixedStyle value) {
    if (value == fFixedStyle) return;
    fFixedStyle = value;
    // The scroll properties learn of the new style before the layout is rebuilt.
    fScrollProp->FixedStyleChanged();
    LayoutChanged();
    // A change of fixed style asks Auto3D to adjust the border only when the grid is not themed.
    Auto3D(!IsGridThemed());
    if (!ComponentState().Contains(csLoading)) UpdateRowCount();
}

void TXCustomDBGrid::SetFixedTheme(TFixedTheme value) {
    if (value == fFixedTheme) return;
    // Switching is true only when moving between ftNone and another theme. For example, ftNone to
    // another theme gives true, and one non-none theme to another gives false.
    const bool switching = (value == ftNone) != (fFixedTheme == ftNone);
    fFixedTheme = value;
    // The visual style is assigned again only while it is vsDefault; any other visual style is
    // left as it is.
    if (switching && fGridStyle->VisualStyle() == vsDefault) fGridStyle->SetVisualStyle(vsDefault);
    LayoutChanged();
    // The border is adjusted only for a switch into or out of ftNone while themes are enabled.
    Auto3D(switching && ThemesEnabled());
}

void TXCustomDBGrid::SetIndicatorWidth(int value) {
    // Widths below 11 are raised to 11; for example, 5 becomes 11.
    if (value < 11) value = 11;
    if (value == fIndicatorWidth) return;
    fIndicatorWidth = value;
    // The ring is synchronized even when the indicator is hidden; the layout and the editor are
    // updated only when it is shown.
    SynchronizeRing();
    if (fOptions.Contains(dgIndicator)) {
        LayoutChanged();
        RefreshEditor();
    }
}

void TXCustomDBGrid::SetIndicatorImages(TImageList* value) {
    if (value == fIndicatorImages) return;
    fIndicatorImages = value;
    // A null list is stored without any registration; a non-null one is registered for free
    // notification with this grid.
    if (value) value->FreeNotification(this);
    if (fOptions.Contains(dgIndicator)) LayoutChanged();
}

void TXCustomDBGrid::SetTitleImages(TImageList* value) {
    if (value == fTitleImages) return;
    fTitleImages = value;
    if (value) value->FreeNotification(this);
    if (fOptions.Contains(dgTitles)) LayoutChanged();
}

void TXCustomDBGrid::SetTitleMarkers(TImageList* value) {
    if (value == fTitleMarkers) return;
    fTitleMarkers = value;
    if (value) value->FreeNotification(this);
    if (fOptions.Contains(dgTitles)) LayoutChanged();
}

// ---------------------------------------------------------------- line counts and bounds

void TXCustomDBGrid::SetHeaderLinesCount(int value) {
    // Fewer than one header line is clamped to 1.
    if (value < 1) value = 1;
    if (value == fHeaderLinesCount) return;
    fHeaderLinesCount = value;
    if (fOptions.Contains(dgTitles) && fOptions.Contains(dgTitleHeaders)) {
        LayoutChanged();
        RefreshEditor();
    }
}

void TXCustomDBGrid::SetTitleLinesCount(int value) {
    // Fewer than one title line is clamped to 1.
    if (value < 1) value = 1;
    if (value == fTitleLinesCount) return;
    fTitleLinesCount = value;
    if (fOptions.Contains(dgTitles)) {
        LayoutChanged();
        RefreshEditor();
    }
}

void TXCustomDBGrid::SetLinesCount(int value) {
    // A negative value is ignored outright rather than clamped. Zero means 1, and the result is
    // then clamped to the minimum and, when a maximum is set, to the maximum. For example, with
    // min 2 and max 4, 0 becomes 1 and then 2, and 9 becomes 4.
    if (value < 0) return;
    if (value == 0) value = 1;
    if (value < fLinesCountMin) value = fLinesCountMin;
    // A maximum of -1 means there is no upper bound.
    if (fLinesCountMax != -1 && value > fLinesCountMax) value = fLinesCountMax;
    if (value == fLinesCount) return;
    fLinesCount = value;
    LayoutChanged();
    RefreshEditor();
}

void TXCustomDBGrid::SetLinesCountMax(int value) {
    // Below -1 is ignored; -1 lifts the bound. Any other maximum is raised to at least the
    // minimum; for example, with min 3, a value of 2 becomes 3.
    if (value < -1) return;
    if (value != -1 && value < fLinesCountMin) value = fLinesCountMin;
    if (value == fLinesCountMax) return;
    fLinesCountMax = value;
    // The current count is lowered through SetLinesCount, which applies its own clamps and updates
    // the layout.
    if (value != -1 && fLinesCount > value) SetLinesCount(value);
}

void TXCustomDBGrid::SetLinesCountMin(int value) {
    // A negative minimum is ignored, and 0 becomes 1. The result is lowered to the maximum when
    // one is set.
    if (value < 0) return;
    if (value == 0) value = 1;
    if (fLinesCountMax != -1 && value > fLinesCountMax) value = fLinesCountMax;
    if (value == fLinesCountMin) return;
    fLinesCountMin = value;
    // Raising the minimum above the current count lifts the count through SetLinesCount.
    if (fLinesCount < value) SetLinesCount(value);
}

void TXCustomDBGrid::SetStretchWidthMax(int value) {
    if (value < -1) return;
    // -1 means no bound. Any other maximum is raised to at least the minimum; for example, with
    // min 50, a value of 20 becomes 50.
    if (value != -1 && value < fStretchWidthMin) value = fStretchWidthMin;
    if (value == fStretchWidthMax) return;
    fStretchWidthMax = value;
    // The grid is always restretched; the layout is rebuilt only while stretching is active.
    StretchGrid();
    if (fStretchActive) LayoutChanged();
}

void TXCustomDBGrid::SetStretchWidthMin(int value) {
    if (value < -1) return;
    // The minimum is lowered to the maximum only when neither bound is -1.
    if (value != -1 && fStretchWidthMax != -1 && value > fStretchWidthMax) value = fStretchWidthMax;
    if (value == fStretchWidthMin) return;
    fStretchWidthMin = value;
    StretchGrid();
    if (fStretchActive) LayoutChanged();
}

// ---------------------------------------------------------------- stretching and scroll bars

void TXCustomDBGrid::SetStretchMode(bool value) {
    // A grid with a master grid ignores the call.
    if (fMasterGrid || value == fStretchMode) return;
    fStretchMode = value;
    // Columns stretched to the width automatically need no horizontal bar: the view goes back to
    // the first data column.
    if (value && fScrollProp->AutoStretch()) {
        // The base setter turns the bar off while fScrollBars keeps the style that was asked for,
        // so it can be restored later.
        TCustomGrid::SetScrollBars(ssNone);
        SetLeftColumn(0);
    }
    // Whether stretching is active depends on the data link being active.
    UpdateStretchActive(fDataLink->Active());
    if (!value) {
        // When stretching ends, the base grid gets back only ssHorizontal, even if the stored
        // style is ssBoth.
        if (HasHorzBar(fScrollBars)) TCustomGrid::SetScrollBars(ssHorizontal);
        UpdateHorzScrollBar();
    }
    RefreshEditor();
    // The row count is recalculated after the bars and the editor change, except during loading.
    if (!ComponentState().Contains(csLoading)) UpdateRowCount();
}

void TXCustomDBGrid::SetScrollBars(TScrollStyle value) {
    if (value == fScrollBars) return;
    // fScrollBars keeps the requested style; the base grid is only ever given ssHorizontal or
    // ssNone here.
    fScrollBars = value;
    // The base style is switched away first, so that the final assignment always takes effect.
    const bool horizontal = HasHorzBar(value);
    // For example, when the request is ssBoth and the base is already ssHorizontal, the base is
    // first set to ssNone and then back to ssHorizontal.
    if (horizontal == HasHorzBar(TCustomGrid::ScrollBars()))
        TCustomGrid::SetScrollBars(horizontal ? ssNone : ssHorizontal);
    // While columns are stretched automatically, the horizontal bar stays off even when it is
    // requested.
    const bool autoStretched = fStretchMode && fScrollProp->AutoStretch();
    TCustomGrid::SetScrollBars(horizontal && !autoStretched ? ssHorizontal : ssNone);
    // The horizontal bar is updated only if the base grid actually shows one.
    if (HasHorzBar(TCustomGrid::ScrollBars())) UpdateHorzScrollBar();
    UpdateScrollBar();
    StretchGrid();
}

}  // namespace tv
