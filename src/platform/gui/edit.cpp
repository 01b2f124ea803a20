/*
 * Maps the class library's edit control onto either a Qt one-line edit or a plain text edit used
 * as a memo. Each method checks which of the two widgets it has and works on that one. Callers see
 * text and positions with CR LF line breaks, while the memo widget holds bare LF, so the helpers
 * here convert both text and character positions. A one-line edit raises Change on every text
 * change and applies the character case after each operator edit.
 */
#include "platform/gui/edit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/gui/line_text.h"
#include "platform/gui/published_properties.h"
#include "platform/gui/qt_graphics.h"
#include "platform/gui/qt_support.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/codepage.h"

namespace tv {

// Acts only while the field lacks focus, so the operator's own cursor is never moved; a long text
// then shows from its first character.
void ShowTextFromStart(QLineEdit* line) {
    if (line && !line->hasFocus()) line->setCursorPosition(0);
}

namespace {

// A memo counts a line break as two characters (CR LF); its widget as one.
int ToCrLfPosition(const QString& text, int qtPos) {
    // Example: in "ab\ncd", widget position 4 (before d) has one break before it, so 5 is
    // reported. Out-of-range positions are clamped to the text first.
    qtPos = std::clamp(qtPos, 0, static_cast<int>(text.size()));
    return qtPos + static_cast<int>(text.left(qtPos).count(QLatin1Char('\n')));
}

// Walks the text until the CR LF count reaches pos. For example, in "ab\ncd", 5 gives 4. A pos
// inside a break, such as 3, lands just after the break at 3, and a pos past the end gives the
// text's length.
int FromCrLfPosition(const QString& text, int pos) {
    int counted = 0;
    int i = 0;
    for (; i < text.size() && counted < pos; ++i) counted += text[i] == QLatin1Char('\n') ? 2 : 1;
    return i;
}

QString FromCrLf(const std::string& text) {
    QString q = ToQString(text);
    // CR LF is replaced first and then any lone CR, so one CR LF never becomes two breaks.
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return q;
}

std::string ToCrLf(QString q) {
    // Every LF becomes CR LF, the form in which callers of this class see breaks.
    q.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return FromQString(q);
}

QString Cased(const QString& text, TEditCharCase c) {
    return c == ecUpperCase ? text.toUpper() : c == ecLowerCase ? text.toLower() : text;
}

}  // namespace

const TClassInfo& TCustomEdit::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TCustomEdit>("TCustomEdit").Build();
    return info;
}

const TClassInfo& TEdit::StaticClassInfo() {
    // The published properties, as scripts see them.
    static constexpr std::string_view kPublished[] = {
        "Anchors",       "AutoSelect",  "AutoSize",       "CharCase",   "Color",        "Font",
        "HideSelection", "MaxLength",   "ParentColor",    "ParentFont", "PasswordChar", "ReadOnly",
        "Text",          "OnChange",    "OnClick",        "OnDblClick", "OnEnter",      "OnExit",
        "OnKeyDown",     "OnKeyPress",  "OnKeyUp",        "CTL3D",      "DragCursor",   "DragMode",
        "OEMConvert",    "ParentCtl3D", "ParentShowHint", "OnDragDrop", "OnDragOver",   "OnEndDrag",
        "OnMouseDown",   "OnMouseMove", "OnMouseUp",      "OnStartDrag"};
    static const TClassInfo info = PublishedClass<TEdit>("TEdit", kPublished);
    return info;
}

// textChanged fires for program and operator changes alike. textEdited fires only for the
// operator, which is when the case is applied.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, NewWidget<QLineEdit>()) {
    auto* line = static_cast<QLineEdit*>(Widget());
    GuardedConnect(this, line, &QLineEdit::textChanged, [this](const QString&) { Change(); });
    GuardedConnect(this, line, &QLineEdit::textEdited, [this](const QString&) { ApplyCharCase(); });
    // ApplyFont runs after the bounds so that an AutoSize height replaces the default one.
    SetBounds(0, 0, 121, 21);
    ApplyFont();
}

// Shared set-up for every edit widget; the other constructor and subclasses pass in the widget to
// wrap.
TCustomEdit::TCustomEdit(TComponent* AOwner, QWidget* widget) : TWinControl(AOwner, widget) {
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

std::string TCustomEdit::GetText() const {
    // Memo text comes back with CR LF breaks; any other widget falls back to the base class.
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) return FromQString(line->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) return ToCrLf(memo->toPlainText());
    return TWinControl::GetText();
}

void TCustomEdit::SetTextValue(const std::string& value) {
    // Equal text leaves the widget, its cursor and its undo history alone. Memo text is compared
    // in CR LF form, as GetText gives it.
    if (value == GetText()) return;
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
        line->setText(ToQString(value));
        ShowTextFromStart(line);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget()))
        memo->setPlainText(FromCrLf(value));
    else
        TWinControl::SetTextValue(value);
}

void TCustomEdit::ApplyCharCase() {
    auto* line = qobject_cast<QLineEdit*>(Widget());
    // Only one-line edits change case as the operator types; ecNormal leaves the text alone.
    if (!line || fCharCase == ecNormal) return;
    const QString cased = Cased(line->text(), fCharCase);
    if (cased == line->text()) return;
    const int cursor = line->cursorPosition();
    // setText moves the cursor to the end and clears the modified flag, so both are put back.
    // setText does not emit textEdited, so this method does not run again, though textChanged
    // still raises Change.
    line->setText(cased);
    line->setCursorPosition(cursor);
    line->setModified(true);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    fCharCase = value;
    // Existing text is recased through SetText; going back to ecNormal keeps the text as it is.
    if (value != ecNormal) SetText(FromQString(Cased(ToQString(GetText()), value)));
}

void TCustomEdit::SelectAll() {
    // A widget is one kind or the other, so only one of these casts matches, here and in the
    // methods that follow.
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->selectAll();
}

void TCustomEdit::CopyToClipboard() {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->copy();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->copy();
}

void TCustomEdit::CutToClipboard() {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->cut();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->cut();
}

void TCustomEdit::PasteFromClipboard() {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->paste();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->paste();
}

bool TCustomEdit::Modified() const {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) return line->isModified();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) return memo->document()->isModified();
    return false;
}

void TCustomEdit::SetModified(bool value) {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setModified(value);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->document()->setModified(value);
}

int TCustomEdit::SelStart() const {
    if (auto* line = qobject_cast<QLineEdit*>(Widget()))
        return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    // Memo positions are widget positions converted to CR LF counting; the line edit needs no
    // conversion.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget()))
        return ToCrLfPosition(memo->toPlainText(), memo->textCursor().selectionStart());
    return 0;
}

void TCustomEdit::SetSelStart(int value) {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setCursorPosition(std::max(value, 0));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) {
        QTextCursor c = memo->textCursor();
        // Negative values count as 0, and the position is converted from CR LF counting back to
        // the widget's.
        c.setPosition(FromCrLfPosition(memo->toPlainText(), std::max(value, 0)));
        memo->setTextCursor(c);
    }
}

int TCustomEdit::SelLength() const {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) return static_cast<int>(line->selectedText().size());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) {
        const QTextCursor c = memo->textCursor();
        const QString text = memo->toPlainText();
        return ToCrLfPosition(text, c.selectionEnd()) - ToCrLfPosition(text, c.selectionStart());
    }
    return 0;
}

void TCustomEdit::SetSelLength(int value) {
    // The start is read in CR LF units before anything moves. Both ends of a memo selection are
    // converted, so a selection across a break counts it as two characters.
    const int start = SelStart();
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setSelection(start, std::max(value, 0));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) {
        const QString text = memo->toPlainText();
        QTextCursor c = memo->textCursor();
        c.setPosition(FromCrLfPosition(text, start));
        // KeepAnchor leaves the anchor at the start and selects up to the end.
        c.setPosition(FromCrLfPosition(text, start + std::max(value, 0)), QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
    }
}

std::string TCustomEdit::SelText() const {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) return FromQString(line->selectedText());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) {
        QString s = memo->textCursor().selectedText();
        // A text cursor gives paragraph breaks as U+2029; each becomes LF and then CR LF.
        s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return ToCrLf(s);
    }
    return {};
}

void TCustomEdit::SetSelText(const std::string& value) {
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->insert(ToQString(value));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->insertPlainText(FromCrLf(value));
}

int TCustomEdit::GetSelTextBuf(char* Buffer, int BufSize) const {
    // A null buffer or no room gives 0 and leaves the buffer untouched.
    if (!Buffer || BufSize <= 0) return 0;
    const std::string ansi = Utf8ToCp1252(SelText());
    // Room is kept for the terminator. For example, BufSize 4 with the selected text "hello"
    // copies "hel" and returns 3.
    const int n = std::min(static_cast<int>(ansi.size()), BufSize - 1);
    std::copy_n(ansi.data(), n, Buffer);
    Buffer[n] = '\0';
    return n;
}

void TCustomEdit::SetSelTextBuf(const char* Buffer) {
    // A null buffer inserts nothing, which still replaces any selection with empty text.
    SetSelText(Buffer ? Cp1252ToUtf8(Buffer) : std::string());
}

void TCustomEdit::SetAutoSize(bool value) {
    fAutoSize = value;
    ApplyFont();
}

void TCustomEdit::SetMaxLength(int value) {
    // 0 means no limit of its own, and the line edit then gets 32767. Memos keep only the stored
    // value.
    fMaxLength = std::max(value, 0);
    if (auto* line = qobject_cast<QLineEdit*>(Widget()))
        line->setMaxLength(fMaxLength > 0 ? fMaxLength : 32767);
}

void TCustomEdit::SetPasswordChar(char value) {
    fPasswordChar = value;
    auto* line = qobject_cast<QLineEdit*>(Widget());
    if (!line) return;
    // A zero character turns masking off.
    line->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
    // The hidden text shows as this character, not as the style's own.
    const char32_t shown = Cp1252ToUnicode(static_cast<unsigned char>(value));
    line->setStyleSheet(value ? QStringLiteral("QLineEdit { lineedit-password-character: %1 }")
                                    .arg(static_cast<unsigned>(shown))
                              : QString());
}

void TCustomEdit::SetReadOnly(bool value) {
    fReadOnly = value;
    if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setReadOnly(value);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Widget())) memo->setReadOnly(value);
}

void TCustomEdit::DoEnter() {
    // AutoSelect applies only to one-line edits and runs before the base OnEnter.
    if (fAutoSelect && qobject_cast<QLineEdit*>(Widget())) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::ApplyFont() {
    TWinControl::ApplyFont();
    // A one-line edit is as high as its font needs.
    if (fAutoSize && qobject_cast<QLineEdit*>(Widget()))
        SetHeight(QFontMetrics(ToQFont(*Font())).height() + 8);
}

}  // namespace tv
