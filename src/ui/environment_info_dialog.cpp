/*
 * Shows the program's environment-information entries as name/value rows in a two-column list. The
 * constructor builds the controls between BeginLoading and EndLoading and then calls FormCreate.
 * FormCreate fills the list, widens the columns to fit the rows and builds ClipText once; the copy
 * action later puts that same text on the clipboard. A double click on a row reads that row's
 * value column. ShowEnvironmentInfo runs the dialog modally and destroys it when it returns.
 */
#include "ui/environment_info_dialog.h"

#include <algorithm>
#include <memory>

#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/canvas.h"
#include "platform/gui/clipboard.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/environment_info.h"
#include "platform/rtl/files.h"
#include "platform/win/shell_service.h"

namespace tv {

namespace {

// Designed widths; FitColumns never shrinks a column below these.
constexpr int kNameColumnWidth = 150;
constexpr int kValueColumnWidth = 300;
// Beside a value's text: the cell's margins.
constexpr int kCellMargins = 12;

}  // namespace

const TClassInfo& TEnvironmentInfoDialog::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TEnvironmentInfoDialog>("TEnvironmentInfoDialog").Build();
    return info;
}

TEnvironmentInfoDialog::TEnvironmentInfoDialog(TComponent* AOwner) : TForm(AOwner) {
    SetName("EnvironmentInfoDialog");
    BeginLoading();
    CreateComponents();
    EndLoading();
    FormCreate();
}

void TEnvironmentInfoDialog::CreateComponents() {
    SetCaption(std::string(kEnvInfoCaption));
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 490, 360);
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
    FormFontMaster1 = new TFormFontMaster(this);
    FormFontMaster1->SetName("FormFontMaster1");
    FormFontMaster1->SetDesignedFont(Font());

    ActionList1 = new TActionList(this);
    ActionList1->SetName("ActionList1");
    CopyEnvInfoToClipboard = new TAction(this);
    CopyEnvInfoToClipboard->SetName("CopyEnvInfoToClipboard");
    CopyEnvInfoToClipboard->SetCaption("&Kopiera");
    CopyEnvInfoToClipboard->SetActionList(ActionList1);
    CopyEnvInfoToClipboard->OnExecute = [this](TObject*) { CopyEnvInfoToClipboardExecute(); };

    ButtonPanel = new TPanel(this);
    ButtonPanel->SetName("ButtonPanel");
    ButtonPanel->SetParent(this);
    ButtonPanel->SetCaption("");
    ButtonPanel->SetBevelOuter(bvNone);
    ButtonPanel->SetHeight(38);
    ButtonPanel->SetAlign(alBottom);
    CopyBtn = new TButton(this);
    CopyBtn->SetName("CopyBtn");
    CopyBtn->SetParent(ButtonPanel);
    // Offsets from the panel's right edge: Close sits 88 px in and Copy 176 px in, so the two 80
    // px buttons have an 8 px gap between them. The right anchors keep that layout as the form is
    // resized.
    CopyBtn->SetBounds(ButtonPanel->Width() - 176, 7, 80, 25);
    CopyBtn->SetAnchors({akTop, akRight});
    CopyBtn->SetAction(CopyEnvInfoToClipboard);
    CloseBtn = new TButton(this);
    CloseBtn->SetName("CloseBtn");
    CloseBtn->SetParent(ButtonPanel);
    CloseBtn->SetBounds(ButtonPanel->Width() - 88, 7, 80, 25);
    CloseBtn->SetAnchors({akTop, akRight});
    CloseBtn->SetCaption("&Stäng");
    // Cancel and Default are both set, so Esc and Enter each close the dialog with mrCancel.
    CloseBtn->SetModalResult(mrCancel);
    CloseBtn->SetCancel(true);
    CloseBtn->SetDefault(true);

    EnvInfoList = new TListView(this);
    EnvInfoList->SetName("EnvInfoList");
    EnvInfoList->SetParent(this);
    EnvInfoList->SetAlign(alClient);
    EnvInfoList->SetViewStyle(vsReport);
    EnvInfoList->SetReadOnly(true);
    EnvInfoList->SetRowSelect(true);
    TListColumn* name = EnvInfoList->Columns()->Add();
    name->SetCaption(std::string(kEnvInfoNameColumn));
    name->SetWidth(kNameColumnWidth);
    TListColumn* value = EnvInfoList->Columns()->Add();
    value->SetCaption(std::string(kEnvInfoValueColumn));
    value->SetWidth(kValueColumnWidth);
    EnvInfoList->OnDblClick = [this](TObject*) { EnvInfoListDblClick(); };
}

void TEnvironmentInfoDialog::FormCreate() {
    TStringList entries;
    // Each line is split by Names and ValueFromIndex into a row's caption and its single sub-item.
    for (const std::string& line : GetEnvironmentInfo()) entries.Add(line);
    TListItems* items = EnvInfoList->Items();
    items->BeginUpdate();
    // EndUpdate also runs before the exception is rethrown, so a failed fill does not leave the
    // list's updates suspended.
    try {
        for (int i = 0; i < entries.Count(); ++i) {
            TListItem* item = items->Add();
            item->SetCaption(entries.Names(i));
            item->SubItems()->Add(entries.ValueFromIndex(i));
        }
    } catch (...) {
        items->EndUpdate();
        throw;
    }
    items->EndUpdate();
    // Must follow the fill, because FitColumns measures the rows that now exist.
    FitColumns();
    // Built from the entry lines rather than from the list rows, so copying does not depend on the
    // column widths.
    ClipText = Caption() + std::string(kLineBreak) + std::string(kEnvInfoRule) + std::string(kLineBreak) +
               entries.Text();
}

void TEnvironmentInfoDialog::FitColumns() {
    // A long name or path is read whole, scrolling the list sideways if need be, not cut short at
    // its column's end.
    TBitmap measure;
    // Text is measured in the list's own font so the widths match what the list draws.
    measure.Canvas()->Font()->Assign(EnvInfoList->Font());
    int widestName = 0;
    int widestValue = 0;
    TListItems* items = EnvInfoList->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        widestName = std::max(widestName, measure.Canvas()->TextWidth(item->Caption()));
        widestValue = std::max(widestValue, measure.Canvas()->TextWidth(item->SubItems()->Strings(0)));
    }
    // Example: a widest name of 200 px gives 212; a widest name of 100 px keeps the column at 150.
    EnvInfoList->Columns()->Items(0)->SetWidth(std::max(kNameColumnWidth, widestName + kCellMargins));
    EnvInfoList->Columns()->Items(1)->SetWidth(std::max(kValueColumnWidth, widestValue + kCellMargins));
}

void TEnvironmentInfoDialog::CopyEnvInfoToClipboardExecute() {
    Clipboard().SetAsText(ClipText);
}

void TEnvironmentInfoDialog::EnvInfoListDblClick() {
    TListItem* item = EnvInfoList->Selected();
    // Does nothing when no row is selected or the row has no value column.
    if (!item || item->SubItems()->Count() == 0) return;
    const std::string value = item->SubItems()->Strings(0);
    if (value.empty()) return;
    // A directory is tested first; a file opens its parent folder; any other value does nothing.
    if (DirectoryExists(value))
        ShellService().OpenFolder(value);
    else if (FileExists(value))
        ShellService().OpenFolder(ExtractFileDir(value));
}

void ShowEnvironmentInfo() {
    // The unique_ptr destroys the dialog when this function returns.
    auto dialog = std::make_unique<TEnvironmentInfoDialog>(&Application());
    dialog->ShowModal();
}

}  // namespace tv
