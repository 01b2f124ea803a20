#pragma once
// The event window: shows the event tree every job reports into (TEventTree) as a tree with state
// pictures, the step caption and picture, the progress bar, the markers that tell of errors and
// warnings, and the close and cancel buttons. It reads the model: the tree view asks for the rows
// it draws, and the window shows what changed a few times a second (at once with ShowChanges), and
// not at all while it cannot be seen; nothing reports into the window itself.

#include <functional>

#include "core/event_tree.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "platform/gui/image.h"
#include "platform/gui/image_list.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "platform/gui/progress_bar.h"
#include "platform/gui/tree_rows_view.h"

namespace tv {

class TProgressForm : public TForm, public IEventTreeView, private ITreeRows {
    TV_CLASS(TProgressForm, TForm)
public:
    // Made hidden; watches `model` until it goes.
    TProgressForm(TComponent* AOwner, TEventTree& model);
    ~TProgressForm() override;

    TEventTree& Model() const { return fModel; }
    // Shows the model's changes now instead of with the next batch.
    void ShowChanges();

    // A double click on a line that carries an existing file shows the file in the file manager.
    void StatustreeDblClick(TObject* Sender);
    void CloseButtonClick(TObject* Sender);
    void btnCancelClick(TObject* Sender);

    // Told when the window is closed (the main window shows its button panel again).
    std::function<void()> OnClosed;
    // Sets the cancel flag of the running job.
    std::function<void()> OnCancel;

    // ---- the model's changes ----
    void NodeAdded(TEventNode node) override;
    void NodeChanged(TEventNode node) override;
    void TreeCleared() override;
    void StatusChanged() override;

    TPanel* TopPanel = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label2 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TTreeRowsView* Statustree = nullptr;
    TPanel* BottomPanel = nullptr;
    TImage* WarningImage = nullptr;
    TLabel* WarningLabel = nullptr;
    TImage* ImageErrors = nullptr;
    TLabel* LabelErrors = nullptr;
    TButton* CloseButton = nullptr;
    TButton* btnCancel = nullptr;
    TImageList* ImageList1 = nullptr;  // the step pictures
    TImageList* ImageList2 = nullptr;  // the state pictures

private:
    // ---- the model's nodes as the tree view's rows ----
    TEventNode NodeOfRow(TRow row) const;
    TEventNodes ChildrenOf(TRow parent) const;
    int RowCount(TRow parent) const override;
    TRow RowAt(TRow parent, int index) const override;
    TRow ParentOf(TRow row) const override;
    int IndexOf(TRow row) const override;
    std::string_view TextOf(TRow row) const override;
    int StateIndexOf(TRow row) const override;
    bool MayHaveRows(TRow row) const override;

    void ShowStatus();
    void ShowStepPicture(int index);
    void ShowStatePicture(TImage* image, int level);

    TEventTree& fModel;
    bool fStatusChanged = false;
    int fShownStep = -1;
};

}  // namespace tv
