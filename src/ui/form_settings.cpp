/*
 * The settings window builds its whole layout in code: a white header, a button bar, a tree on the
 * left and a scroll box for the pages. The constructor ends in BuildPages, which asks each row of
 * the page table for a page; AddPage docks each page into the scroll box and hangs it on a tree
 * node as that node's data. Choosing a node runs TreeView1Click, which shows the page whose
 * pointer the node holds. On OK, FormCloseQuery posts the edits of every table the pages bind and
 * then confirms each TSettingsPage. Execute cancels those tables on any other result. fForms lists
 * the pages in the order they were added, and the destructor deletes them from it.
 */
#include "ui/form_settings.h"

#include <algorithm>
#include <memory>

#include "core/forms/main_form_services.h"
#include "core/main_dm.h"
#include "platform/data/data_source.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image.h"
#include "platform/gui/image_list.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "platform/gui/scroll_box.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/tree_view.h"
#include "platform/rtl/class_info.h"
#include "ui/settings_page.h"

namespace tv {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 573;
constexpr int kHeaderHeight = 50;
constexpr int kButtonBarHeight = 41;
constexpr int kTreeWidth = 190;
constexpr int kTreeIndent = 19;
// Beside the widest node's text: its margins, the tree's frame and its vertical scroll bar.
constexpr int kTreeSpare = 28;
// State index of the category nodes that AddPage makes for a missing parent caption; page nodes
// take their row's state instead.
constexpr int kCategoryState = 1;

// Every control is owned by the form, so the form frees it; it is named and then placed in
// `parent`.
template <class C>
C* Make(TFormSettings& form, TWinControl* parent, const char* name) {
    auto* c = new C(&form);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

// Searches depth first, a node before its children and the children before later siblings: for
// siblings A (child B) and C, a search for "C" visits A, B, C.
TTreeNode* FindBelow(TTreeNode* first, std::string_view caption) {
    for (TTreeNode* node = first; node; node = node->GetNextSibling()) {
        if (node->Text() == caption) return node;
        if (TTreeNode* inner = FindBelow(node->GetFirstChild(), caption)) return inner;
    }
    return nullptr;
}

}  // namespace

const TClassInfo& TFormSettings::StaticClassInfo() {
    // A static local, so the class info is built once, on the first call.
    static const TClassInfo info = TClassBuilder<TFormSettings>("TFormSettings").Build();
    return info;
}

TFormSettings::TFormSettings(TComponent* owner, TMainDM& dm, std::span<const TSettingsPageRow> rows)
    : TForm(owner), fDM(dm), fRows(rows) {
    SetName("FormSettings");
    SetCaption(std::string(kSettingsCaption));
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

    Panel1 = Make<TPanel>(*this, this, "Panel1");
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(kHeaderHeight);
    Panel1->SetParentColor(false);
    Panel1->SetColor(clWhite);
    Panel1->SetBevelOuter(bvNone);
    Label2 = Make<TLabel>(*this, Panel1, "Label2");
    Label2->SetBounds(16, 17, 400, 17);
    Label2->Font()->SetStyle(TFontStyles{fsBold});
    Label2->SetCaption(std::string(kSettingsHeader));
    Image1 = Make<TImage>(*this, Panel1, "Image1");
    // 792 − 48 = 744, so the 32-pixel image ends 16 pixels from the right edge.
    Image1->SetBounds(kClientWidth - 48, 9, 32, 32);

    StatusBar1 = Make<TStatusBar>(*this, this, "StatusBar1");
    StatusBar1->SetAlign(alBottom);
    auto* buttons = Make<TPanel>(*this, this, "ButtonPanel");
    buttons->SetAlign(alBottom);
    buttons->SetHeight(kButtonBarHeight);
    buttons->SetBevelOuter(bvNone);
    OkButton = Make<TButton>(*this, buttons, "OkButton");
    // OK spans 616–691 and Cancel 700–775, leaving 17 pixels at the right.
    OkButton->SetBounds(kClientWidth - 176, 8, 75, 25);
    OkButton->SetCaption("&OK");
    OkButton->SetModalResult(mrOk);
    OkButton->SetDefault(true);
    CancelButton = Make<TButton>(*this, buttons, "CancelButton");
    CancelButton->SetBounds(kClientWidth - 92, 8, 75, 25);
    CancelButton->SetCaption("&Cancel");
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);

    TreeView1 = Make<TTreeView>(*this, this, "TreeView1");
    TreeView1->SetAlign(alLeft);
    TreeView1->SetWidth(kTreeWidth);
    TreeView1->SetIndent(kTreeIndent);
    TreeView1->SetReadOnly(true);
    TreeView1->OnChange = [this](TObject* sender, TTreeNode* node) { TreeView1Change(sender, node); };
    TreeView1->OnClick = [this](TObject* sender) { TreeView1Click(sender); };
    ScrollBox1 = Make<TScrollBox>(*this, this, "ScrollBox1");
    // alClient takes whatever room the header, the bottom bars and the left-aligned tree leave.
    ScrollBox1->SetAlign(alClient);
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");

    // Runs last, because AddPage needs both the tree and the scroll box.
    BuildPages();
}

TFormSettings::~TFormSettings() {
    // The pages go first: their controls are bound to tables and look at the tree no more.
    TreeView1->OnChange = nullptr;
    TreeView1->OnClick = nullptr;
    // Deletes in the reverse of the order the pages were added.
    for (auto it = fForms.rbegin(); it != fForms.rend(); ++it) delete *it;
    fForms.clear();
}

void TFormSettings::BuildPages() {
    if (!fForms.empty()) return;
    for (const TSettingsPageRow& row : fRows) {
        // A row with no Make is skipped, and a Make that answers nil adds nothing.
        if (!row.Make) continue;
        // A page over data modules that are not made is left out.
        if (TForm* page = row.Make(row, this, fDM)) AddPage(row.Parent, page, row.State);
    }
    FitTreeWidth();
    // Calls the click handler directly so that the first node's page is shown; when that node is a
    // category, every page stays hidden.
    if (TTreeNode* first = TreeView1->Items()->GetFirstNode()) {
        TreeView1->SetSelected(first);
        TreeView1Click(TreeView1);
    }
}

void TFormSettings::FitTreeWidth() {
    // An offscreen bitmap whose canvas takes the tree's font, used only to measure text.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(TreeView1->Font());
    int widest = 0;
    for (TTreeNode* node = TreeView1->Items()->GetFirstNode(); node; node = node->GetNext())
        widest = std::max(
            widest, (node->Level() + 1) * TreeView1->Indent() + measure.Canvas()->TextWidth(node->Text()));
    TreeView1->SetWidth(std::max(kTreeWidth, widest + kTreeSpare));
}

void TFormSettings::AddPage(std::string_view parentCaption, TForm* page, int state) {
    // Returns before docking, so the page never enters fForms and is never shown or confirmed.
    if (FindNodeByText(page->Caption())) return;
    page->SetAlign(alClient);
    fForms.push_back(page);
    // Hidden first; only TreeView1Click makes a page visible.
    page->Hide();
    page->ManualDock(ScrollBox1);
    TTreeNode* parent = nullptr;
    if (!parentCaption.empty()) {
        parent = FindNodeByText(parentCaption);
        if (!parent) {
            // A category node holds no data, so choosing it hides every page.
            parent = TreeView1->Items()->AddChild(nullptr, std::string(parentCaption));
            parent->SetStateIndex(kCategoryState);
        }
    }
    TTreeNode* node = TreeView1->Items()->AddChildObject(parent, page->Caption(), page);
    node->SetStateIndex(state);
    // Expands the new node and every ancestor, so the node is visible.
    for (TTreeNode* n = node; n; n = n->Parent()) n->Expand(true);
}

TTreeNode* TFormSettings::FindNodeByText(std::string_view caption) const {
    return FindBelow(TreeView1->Items()->GetFirstNode(), caption);
}

TTreeNode* TFormSettings::FindChildByText(TTreeNode* node, std::string_view caption) const {
    // A nil node answers nil.
    return node ? FindBelow(node->GetFirstChild(), caption) : nullptr;
}

void TFormSettings::TreeView1Change(TObject* Sender, TTreeNode*) {
    TreeView1Click(Sender);
}

void TFormSettings::TreeView1Click(TObject*) {
    TTreeNode* selected = TreeView1->Selected();
    if (!selected) return;
    // Compares each page pointer with the node's data: exactly one page shows, or none for a
    // category.
    for (TForm* page : fForms) page->SetVisible(page == selected->Data());
}

// Collects each distinct data set once, in first-seen order, from the data sources that the pages
// own as components.
std::vector<TDataSet*> TFormSettings::BoundTables() const {
    std::vector<TDataSet*> tables;
    for (TForm* page : fForms)
        for (int i = 0; i < page->ComponentCount(); ++i)
            if (auto* source = dynamic_cast<TDataSource*>(page->Components(i)))
                if (TDataSet* table = source->DataSet();
                    table && std::find(tables.begin(), tables.end(), table) == tables.end())
                    tables.push_back(table);
    return tables;
}

// OK takes what the operator typed and has not yet left into every table being edited, and posts
// it, so that the save writes it and a later Cancel cannot take back what OK confirmed; then the
// pages do what they do on OK. A value the table refuses, or a failure of a page, is shown and the
// window stays open.
void TFormSettings::FormCloseQuery(TObject*, bool& CanClose) {
    // Any result other than OK closes without touching the tables.
    if (ModalResult != mrOk) return;
    try {
        for (TDataSet* table : BoundTables()) {
            if (!table->IsEditing()) continue;
            // UpdateRecord moves the values still held in the bound controls into the record, so
            // that Post writes them.
            table->UpdateRecord();
            table->Post();
        }
        for (TForm* page : fForms)
            if (auto* settingsPage = dynamic_cast<TSettingsPage*>(page)) settingsPage->Confirm();
    } catch (...) {
        Application().HandleException(this);
        CanClose = false;
    }
}

int TFormSettings::Execute() {
    const int result = ShowModal();
    if (result != mrOk)
        for (TDataSet* table : BoundTables()) table->Cancel();
    return result;
}

int ShowSettingsWindow(TForm* owner, TMainDM& dm) {
    // The unique_ptr frees the window when the function returns; the rows come from the
    // constructor's default page table.
    auto window = std::make_unique<TFormSettings>(owner, dm);
    return window->Execute();
}

void InstallSettingsWindow() {
    // The lambda calls MainDM() each time the command runs, not once at install.
    MainFormServices().ShowSettings = [](TForm* owner) { return ShowSettingsWindow(owner, MainDM()); };
}

}  // namespace tv
