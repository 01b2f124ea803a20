#pragma once
// How the library's line edits (an edit box, an editable combo box's field) show a text the
// program sets: from its start, as an edit box shows it, unless the operator is typing in the line.
// A text longer than the box is then cut at its end, not at its start. For the library's own
// sources only.

class QLineEdit;

namespace tv {

void ShowTextFromStart(QLineEdit* line);

}  // namespace tv
