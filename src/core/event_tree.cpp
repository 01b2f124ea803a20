#include "core/event_tree.h"

#include <limits>

#include "core/app_logger.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

// `prefix` and the message in one string (written so, GCC 12 does not misread the copy).
std::string Prefixed(std::string_view prefix, std::string_view message) {
    std::string text;
    text.reserve(prefix.size() + message.size());
    text.append(prefix).append(message);
    return text;
}

void LogLine(std::string_view message, int level) {
    TAppLogger& log = AppLogger();
    switch (level) {
        case elInfo:
            log.LogInfo(message);
            break;
        case elError:
            log.LogError(Prefixed(" ", message));
            break;
        case elWarning:
            log.LogWarn(Prefixed(" ", message));
            break;
        case elExcessive:
            log.LogDebug(Prefixed(" ", message));
            break;
        case elDebug:
            log.LogDebug(message);
            break;
        default:  // results and unknown levels are shown only
            break;
    }
}

// Levels are small numbers; one beyond 16 bits shows no picture either way.
int16_t StateOf(int level) {
    using Limits = std::numeric_limits<int16_t>;
    return static_cast<int16_t>(level < Limits::min()   ? Limits::min()
                                : level > Limits::max() ? Limits::max()
                                                        : level);
}

}  // namespace

TEventTree::TEventTree(std::function<void()> pump) : fPump(std::move(pump)) {}

void TEventTree::Pump() {
    if (fPump) {
        fPump();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - fLastPump < kPumpInterval) return;
    ProcessMessages();
    // Counted from the end of the handling, so that a long one is not followed by another at once.
    fLastPump = std::chrono::steady_clock::now();
}

void TEventTree::Changed(const TEventNode& node) {
    if (fView) fView->NodeChanged(node);
}

void TEventTree::Status() {
    if (fView) fView->StatusChanged();
}

TEventNode& TEventTree::AddNode(TEventNode* parent, std::string_view text, int state, bool item) {
    auto& siblings = parent ? parent->Children : fTop;
    std::unique_ptr<TEventNode> node(new (fArena) TEventNode);
    node->Text = fArena.Text(text);
    node->Parent = parent;
    node->Row = static_cast<uint32_t>(siblings.size());
    node->State = StateOf(state);
    node->IsItem = item;
    siblings.push_back(std::move(node));
    return *siblings.back();
}

void TEventTree::addEventItem(std::string_view message, bool nested) {
    TEventNode* parent = nullptr;
    if (!fTop.empty() && fCurrent) parent = fCurrent->Nest ? fCurrent : fCurrent->Parent;
    fCurrent = &AddNode(parent, message, elInfo, true);
    fCurrent->Nest = nested;
    if (fView) fView->NodeAdded(*fCurrent);
    AppLogger().LogInfo(message);
    Pump();
}

void TEventTree::CloseNestedEventItem() {
    if (!fCurrent) return;
    if (!fCurrent->Parent)
        fCurrent = nullptr;
    else if (fCurrent->Nest)
        fCurrent = fCurrent->Parent;
    else
        fCurrent = fCurrent->Parent->Parent;
}

TEventNode& TEventTree::AddLine(std::string_view message, int level) {
    TEventNode& line = AddNode(fCurrent, message, level, false);
    if (fView) fView->NodeAdded(line);
    return line;
}

void TEventTree::Mark(int level, std::string_view message, bool showMarkers) {
    if (level != elError && level != elWarning) return;
    if (showMarkers) {
        bool& marker = level == elError ? fErrorsShown : fWarningsShown;
        if (!marker) {
            marker = true;
            Status();
        }
    }
    // An item that failed keeps showing it: neither a warning under it nor one under a sibling
    // turns the error back into a warning.
    if (!fCurrent || fCurrent->State == elError) {
        if (fCurrent && level == elError)
            for (TEventNode* a = fCurrent->Parent; a; a = a->Parent)
                if (a->State != elError) {
                    a->State = elError;
                    Changed(*a);
                }
        return;
    }
    bool changed = false;
    if (level == elError || fCurrent->Text.size() < kMaxMarkedItemText) {
        fCurrent->Text = fArena.Joined(fCurrent->Text, " - ", message);
        changed = true;
    }
    if (fCurrent->State != level) {
        fCurrent->State = StateOf(level);
        changed = true;
    }
    if (changed) Changed(*fCurrent);
    for (TEventNode* a = fCurrent->Parent; a; a = a->Parent)
        if (a->State != elError && a->State != level) {
            a->State = StateOf(level);
            Changed(*a);
        }
}

void TEventTree::reportError(std::string_view message, int level) {
    LogLine(message, level);
    AddLine(message, level);
    Mark(level, message, true);
    Pump();
}

void TEventTree::reportFilename(std::string_view message, int level, std::string_view fileName) {
    AppLogger().LogDebug(Prefixed("  ", message));
    TEventNode& line = AddLine(message, level);
    line.FileName = fArena.Text(fileName);
    Mark(level, message, true);
    Pump();
}

void TEventTree::logOrderMessage(std::string_view message, int level) {
    AddLine(message, level);
    Mark(level, message, false);
    Pump();
}

void TEventTree::setEventCount(int count) {
    fProgressMax = count;
    fProgressPosition = 0;
    Status();
    Pump();
}

void TEventTree::StepProgress() {
    if (fProgressPosition < fProgressMax) {
        ++fProgressPosition;
        Status();
    }
}

void TEventTree::nextEvent(std::string_view title, int picture) {
    fStepPicture = picture;
    fStepCaption = std::string(title);
    Status();
    Pump();
}

void TEventTree::setRootItem(std::string_view text) {
    if (text.empty()) {
        fRoot = nullptr;
        return;
    }
    AppLogger().LogInfo(text);
    fRoot = &AddNode(nullptr, text, elInfo, true);
    if (fView) fView->NodeAdded(*fRoot);
    Pump();
}

void TEventTree::Clear() {
    fCurrent = nullptr;
    fRoot = nullptr;
    // The view forgets the old nodes while they still exist; then they end and their room goes.
    std::vector<std::unique_ptr<TEventNode>> old;
    old.swap(fTop);
    fErrorsShown = false;
    fWarningsShown = false;
    fProgressPosition = 0;
    if (fView) fView->TreeCleared();
    old.clear();
    fArena.Reuse();
    if (fView) fView->StatusChanged();
    Pump();
}

void TEventTree::Complete() {
    fCloseEnabled = true;
    Status();
}

void TEventTree::MarkFinished() {
    if (!fCurrent) return;
    fCurrent->State = elInfo;
    Changed(*fCurrent);
}

void TEventTree::setMessage(std::string_view) {}

}  // namespace tv
