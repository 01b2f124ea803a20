/*
 * Builds the event window's controls and ties the window to the event tree in two roles: the view
 * the tree tells of its changes, and the row source the tree view reads. Each node maps to the row
 * numbered one past its id, and row 0 stands for the root. Node changes are handed straight to the
 * tree view, while a status change only sets a flag and asks for a batch. ShowStatus then copies
 * the step caption and picture, progress, markers and button states from the model.
 */
#include "core/forms/progress_form.h"

#include "core/app_logger.h"
#include "core/forms/event_pictures.h"
#include "core/shell_helper.h"
#include "platform/gui/bitmap.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/files.h"

namespace tv {
namespace {

// Creates a component that `owner` owns and frees, and places it inside `parent`.
template <class C>
C* Make(TComponent* owner, TWinControl* parent, const char* name) {
    auto* c = new C(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

}  // namespace

const TClassInfo& TProgressForm::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TProgressForm>("TProgressForm").Build();
    return info;
}

TProgressForm::TProgressForm(TComponent* AOwner, TEventTree& model) : TForm(AOwner), fModel(model) {
    SetName("ProgressForm");
    SetCaption(std::string(kEventWindowCaption));
    SetBounds(0, 0, 520, 420);

    // Both picture lists are drawn once, here. ImageList2 is indexed by state level, as
    // ShowStatePicture and the tree's state images use it.
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    DrawStepPictures(*ImageList1);
    ImageList2 = new TImageList(this);
    ImageList2->SetName("ImageList2");
    DrawStatePictures(*ImageList2);

    TopPanel = Make<TPanel>(this, this, "TopPanel");
    TopPanel->SetCaption("");
    TopPanel->SetHeight(56);
    TopPanel->SetAlign(alTop);
    Image1 = Make<TImage>(this, TopPanel, "Image1");
    Image1->SetBounds(8, 6, 24, 24);
    Label2 = Make<TLabel>(this, TopPanel, "Label2");
    Label2->SetBounds(40, 10, 460, 16);
    ProgressBar1 = Make<TProgressBar>(this, TopPanel, "ProgressBar1");
    ProgressBar1->SetBounds(8, 34, 500, 16);

    BottomPanel = Make<TPanel>(this, this, "BottomPanel");
    BottomPanel->SetCaption("");
    BottomPanel->SetHeight(40);
    BottomPanel->SetAlign(alBottom);
    WarningImage = Make<TImage>(this, BottomPanel, "WarningImage");
    WarningImage->SetBounds(8, 12, 16, 16);
    WarningLabel = Make<TLabel>(this, BottomPanel, "WarningLabel");
    WarningLabel->SetBounds(28, 12, 120, 16);
    WarningLabel->SetCaption(std::string(kWarningsText));
    ImageErrors = Make<TImage>(this, BottomPanel, "ImageErrors");
    ImageErrors->SetBounds(156, 12, 16, 16);
    LabelErrors = Make<TLabel>(this, BottomPanel, "LabelErrors");
    LabelErrors->SetBounds(176, 12, 100, 16);
    LabelErrors->SetCaption(std::string(kErrorsText));
    btnCancel = Make<TButton>(this, BottomPanel, "btnCancel");
    btnCancel->SetBounds(340, 8, 80, 24);
    btnCancel->SetCaption(std::string(kCancelCaption));
    btnCancel->OnClick = [this](TObject* s) { btnCancelClick(s); };
    CloseButton = Make<TButton>(this, BottomPanel, "CloseButton");
    CloseButton->SetBounds(428, 8, 80, 24);
    CloseButton->SetCaption(std::string(kCloseCaption));
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    // The marker pictures are set once. ShowStatus only shows or hides them.
    ShowStatePicture(WarningImage, elWarning);
    ShowStatePicture(ImageErrors, elError);

    Statustree = Make<TTreeRowsView>(this, this, "Statustree");
    Statustree->SetAlign(alClient);
    Statustree->SetStateImages(ImageList2);
    Statustree->OnDblClick = [this](TObject* s) { StatustreeDblClick(s); };
    // When the tree view shows a batch, the status controls are refreshed only if StatusChanged
    // marked them, so the tree and the status controls change together.
    Statustree->OnChangesShown = [this](TObject*) {
        if (fStatusChanged) ShowStatus();
    };

    // Closing the window reports through OnClosed, and only when a handler is set.
    OnClose = [this](TObject*, TCloseAction&) {
        if (OnClosed) OnClosed();
    };

    // The window first shows the model's current state. SetView comes last, so any change the
    // model reports finds the controls and the row source already in place.
    ShowStatus();
    Statustree->SetRows(this);
    fModel.SetView(this);
}

// The reverse order: the model stops calling in before the tree view loses its rows.
TProgressForm::~TProgressForm() {
    fModel.SetView(nullptr);
    Statustree->SetRows(nullptr);
}

void TProgressForm::ShowChanges() {
    Statustree->ShowChanges();
}

// ---- the model's changes ----

// A node's row is its number plus one: 0 is the root.
namespace {
// Node id 5 gives row 6. A null node gives 0, the root.
ITreeRows::TRow RowOfNode(TEventNode node) {
    return node ? ITreeRows::TRow{node.Id()} + 1 : 0;
}
}  // namespace

// The inverse of RowOfNode: row 6 gives node 5, and row 0 gives an empty node.
TEventNode TProgressForm::NodeOfRow(TRow row) const {
    return row ? fModel.Node(static_cast<uint32_t>(row - 1)) : TEventNode();
}

void TProgressForm::NodeAdded(TEventNode node) {
    Statustree->RowAdded(RowOfNode(node));
}

void TProgressForm::NodeChanged(TEventNode node) {
    Statustree->RowChanged(RowOfNode(node));
}

void TProgressForm::TreeCleared() {
    Statustree->RowsCleared();
}

void TProgressForm::StatusChanged() {
    // A job steps the progress bar once per record: shown with the next batch.
    fStatusChanged = true;
    // A batch is asked for even when no row changed, so that OnChangesShown runs and picks up the
    // flag.
    Statustree->RequestChanges();
}

// ---- the model's nodes as rows ----

TEventNodes TProgressForm::ChildrenOf(TRow parent) const {
    // Row 0 yields the model's top-level items. Any other row yields its node's children.
    return parent ? NodeOfRow(parent).Children() : fModel.Items();
}

int TProgressForm::RowCount(TRow parent) const {
    return static_cast<int>(ChildrenOf(parent).size());
}

ITreeRows::TRow TProgressForm::RowAt(TRow parent, int index) const {
    // `index` counts from 0 among the children of `parent`.
    return RowOfNode(ChildrenOf(parent)[index]);
}

ITreeRows::TRow TProgressForm::ParentOf(TRow row) const {
    return RowOfNode(NodeOfRow(row).Parent());
}

int TProgressForm::IndexOf(TRow row) const {
    return NodeOfRow(row).Row();
}

std::string_view TProgressForm::TextOf(TRow row) const {
    return NodeOfRow(row).Text();
}

int TProgressForm::StateIndexOf(TRow row) const {
    return NodeOfRow(row).State();
}

bool TProgressForm::MayHaveRows(TRow row) const {
    return NodeOfRow(row).IsItem();
}

void TProgressForm::ShowStatus() {
    // The flag is cleared first. Each value is compared before it is set, so an unchanged value
    // makes no set call.
    fStatusChanged = false;
    if (Label2->Caption() != fModel.StepCaption()) Label2->SetCaption(fModel.StepCaption());
    ShowStepPicture(fModel.StepPicture());
    if (ProgressBar1->Max() != fModel.ProgressMax()) ProgressBar1->SetMax(fModel.ProgressMax());
    if (ProgressBar1->Position() != fModel.ProgressPosition())
        ProgressBar1->SetPosition(fModel.ProgressPosition());
    WarningImage->SetVisible(fModel.WarningsShown());
    WarningLabel->SetVisible(fModel.WarningsShown());
    ImageErrors->SetVisible(fModel.ErrorsShown());
    LabelErrors->SetVisible(fModel.ErrorsShown());
    CloseButton->SetEnabled(fModel.CloseEnabled());
    btnCancel->SetEnabled(fModel.CancelEnabled());
}

void TProgressForm::ShowStepPicture(int index) {
    // fShownStep starts at -1, so the first call always draws. An index with no picture in
    // ImageList1 clears Image1.
    if (index == fShownStep) return;
    fShownStep = index;
    TBitmap picture;
    if (ImageList1->GetBitmap(index, &picture))
        Image1->Picture()->SetBitmap(&picture);
    else
        Image1->Picture()->SetGraphic(nullptr);
}

void TProgressForm::ShowStatePicture(TImage* image, int level) {
    TBitmap picture;
    // A level with no picture leaves the image as it was.
    if (ImageList2->GetBitmap(level, &picture)) image->Picture()->SetBitmap(&picture);
}

void TProgressForm::StatustreeDblClick(TObject*) {
    // An empty selection maps to row 0, which gives a null node. That, a line without a file name,
    // or a file that no longer exists does nothing.
    const TEventNode node = NodeOfRow(Statustree->Selected());
    if (!node || node.FileName().empty()) return;
    const std::string file(node.FileName().View());
    if (FileExists(file)) TShellHelper::OpenExplorer(file);
}

void TProgressForm::CloseButtonClick(TObject*) {
    Close();
}

void TProgressForm::btnCancelClick(TObject*) {
    // Cancelling only calls OnCancel when one is set. The job itself reads the flag.
    if (OnCancel) OnCancel();
}

}  // namespace tv
