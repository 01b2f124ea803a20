/*
 * Implements IEventSink as a tree of compact node records. Each report logs its line through
 * AppLogger, adds or updates nodes, tells the attached view and lets the application handle
 * messages. A node keeps its text as an arena place or, when TEventTextTemplates splits it, as a
 * template and a number, written out whole on first read. A parent's children are nothing, a run
 * of the consecutive ids that follow it (flagged by kRun), or an index into fLists. Lists grow in
 * the arena and move to malloc'd room at kLargestArenaList. fCurrent is the item new lines go
 * under, and error and warning reports raise the state of it and its ancestors.
 */
#include "core/event_tree.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/app_logger.h"
#include "core/core_messages.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/interrupt.h"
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
    // Example: 70000 becomes 32767 and -40000 becomes -32768.
    return static_cast<int16_t>(level < Limits::min()   ? Limits::min()
                                : level > Limits::max() ? Limits::max()
                                                        : level);
}

}  // namespace

TEventTree::TEventTree(std::function<void()> pump) : fPump(std::move(pump)) {
    // List 0 exists before any node, for top-level appends; Clear makes it again in the same
    // place.
    fLists.push_back({});
}

TEventTree::~TEventTree() {
    // Lists that outgrew the arena were taken with malloc and are freed here; the rest go with
    // fArena.
    FreeOwnLists();
}

// ---- storage ----

template <class T, uint32_t kPerBlock>
uint32_t TEventTree::TBlocks<T, kPerBlock>::push_back(const T& value) {
    // Stops at kNone, so no index ever equals the marker for none. A block of kPerBlock entries is
    // added when the last one is full; it is left uninitialised until the assignment fills the
    // entry.
    if (fCount == kNone) throw std::length_error(std::string(kEventTreeFull));
    if (fCount == fBlocks.size() * kPerBlock)
        fBlocks.push_back(std::make_unique_for_overwrite<T[]>(kPerBlock));
    (*this)[fCount] = value;
    return fCount++;
}

template <class T, uint32_t kPerBlock>
void TEventTree::TBlocks<T, kPerBlock>::clear() {
    // Keeps the first block for the next job; its entries are overwritten as new ones are pushed.
    if (fBlocks.size() > 1) fBlocks.resize(1);
    fCount = 0;
}

size_t TEventTree::BytesHeld() const {
    size_t own = 0;
    // Own lists sit outside the arena and are counted by their capacity.
    for (uint32_t list : fOwnLists) own += size_t{fLists[list].capacity} * sizeof(uint32_t);
    return fArena.BytesHeld() + fNodes.BytesHeld() + fLists.BytesHeld() + fTemplates.BytesHeld() + own;
}

void TEventTree::FreeOwnLists() {
    for (uint32_t list : fOwnLists) std::free(fLists[list].ids);
    fOwnLists.clear();
}

TEventNodes TEventTree::ListOf(uint32_t list) const {
    const TList& l = fLists[list];
    return TEventNodes(this, l.ids, 0, l.count);
}

TEventNodes TEventTree::ChildrenOf(uint32_t id) const {
    const uint32_t children = fNodes[id].children;
    if (children == kNone) return TEventNodes(this, nullptr, 0, 0);
    // Example: a children field of kRun | 3 on node 10 stands for nodes 11, 12 and 13, with no
    // list stored.
    if (children & kRun) return TEventNodes(this, nullptr, id + 1, children & ~kRun);
    return ListOf(children);
}

// Arena lists double from 2. At kLargestArenaList the ids are copied to malloc'd room, since arena
// room cannot be passed to realloc, and from then on they grow by half again with realloc. Room an
// arena list leaves behind stays taken until Reuse.
void TEventTree::Append(uint32_t list, uint32_t id) {
    TList& l = fLists[list];
    if (l.count == l.capacity) {
        if (l.capacity >= kLargestArenaList) {
            const uint32_t capacity = l.capacity + l.capacity / 2;
            if (l.capacity == kLargestArenaList) {
                auto* ids = static_cast<uint32_t*>(std::malloc(capacity * sizeof(uint32_t)));
                if (!ids) throw std::bad_alloc();
                std::memcpy(ids, l.ids, l.count * sizeof(uint32_t));
                l.ids = ids;
                fOwnLists.push_back(list);
            } else {
                auto* ids = static_cast<uint32_t*>(std::realloc(l.ids, capacity * sizeof(uint32_t)));
                if (!ids) throw std::bad_alloc();
                l.ids = ids;
            }
            l.capacity = capacity;
        } else {
            // The list's room doubles as it fills; what it leaves behind goes with the arena.
            const uint32_t capacity = l.capacity ? 2 * l.capacity : 2;
            auto* ids = static_cast<uint32_t*>(fArena.Take(capacity * sizeof(uint32_t), alignof(uint32_t)));
            if (l.count) std::memcpy(ids, l.ids, l.count * sizeof(uint32_t));
            l.ids = ids;
            l.capacity = capacity;
        }
    }
    l.ids[l.count++] = id;
}

// A node's children start as a run while each new child is the id right after the previous one;
// the first child that breaks this turns the run into a list. Example: parent 5 gets 6 and 7 (kRun
// | 2), then 9 after 8 went elsewhere, so a list is made with 6 and 7 and 9 is appended.
uint32_t TEventTree::AddNode(uint32_t parent, std::string_view text, int state, uint8_t flags) {
    // Numbers, counts and lists below kRun: a node's children field tells them apart by that bit.
    if (fNodes.size() >= kRun) throw std::length_error(std::string(kEventTreeFull));
    uint32_t number = 0;
    const uint8_t textTemplate = fTemplates.Split(text, number);
    // For a templated text the text field holds the number, otherwise the arena place;
    // textTemplate tells which.
    const uint32_t textField = textTemplate == TEventTextTemplates::kNone ? fArena.Keep(text) : number;
    const uint32_t id = fNodes.push_back({textField, parent, kNone, StateOf(state), flags, textTemplate});
    if (parent == kNone) {
        Append(kTopLevel, id);
        return id;
    }
    const uint32_t children = fNodes[parent].children;
    const uint32_t runCount = children & ~kRun;
    if (children == kNone && id == parent + 1) {
        fNodes[parent].children = kRun | 1;
    } else if (children != kNone && (children & kRun) && id == parent + 1 + runCount) {
        fNodes[parent].children = children + 1;
    } else {
        if (children == kNone || (children & kRun)) {
            // The run so far becomes a list of its own.
            const uint32_t list = fLists.push_back({});
            if (children != kNone)
                for (uint32_t i = 0; i < runCount; ++i) Append(list, parent + 1 + i);
            fNodes[parent].children = list;
        }
        Append(fNodes[parent].children, id);
    }
    return id;
}

// Reading a templated text writes it out into the arena once and repoints the node, so later reads
// are a plain lookup; this is how a const method changes the node. Sixteen chars hold any uint32_t
// in decimal.
TEventText TEventTree::TextOf(uint32_t id) const {
    TRecord& node = fNodes[id];
    if (node.textTemplate != TEventTextTemplates::kNone) {
        char digits[16];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), node.text);
        node.text = fArena.KeepJoined(fTemplates.Prefix(node.textTemplate),
                                      std::string_view(digits, written.ptr - digits),
                                      fTemplates.Suffix(node.textTemplate));
        node.textTemplate = TEventTextTemplates::kNone;
    }
    return fArena.At(node.text);
}

TEventText TEventNode::Text() const {
    return fTree->TextOf(fId);
}

TEventText TEventNode::FileName() const {
    // The kFile flag is checked first, so nodes without a file never reach fFiles.at, which raises
    // on a missing key.
    if (!(fTree->fNodes[fId].flags & TEventTree::kFile)) return {};
    return fTree->fFiles.at(fId);
}

int TEventNode::State() const {
    return fTree->fNodes[fId].state;
}

bool TEventNode::IsItem() const {
    return fTree->fNodes[fId].flags & TEventTree::kItem;
}

bool TEventNode::Nest() const {
    return fTree->fNodes[fId].flags & TEventTree::kNest;
}

TEventNode TEventNode::Parent() const {
    return fTree->NodeOrNone(fTree->fNodes[fId].parent);
}

int TEventNode::Row() const {
    const uint32_t parent = fTree->fNodes[fId].parent;
    // Example: node 8 in a run under parent 5 is row 2. In a list the ids are appended in the
    // order they are made, so they rise and lower_bound finds the node.
    if (parent != TEventTree::kNone && (fTree->fNodes[parent].children & TEventTree::kRun))
        return static_cast<int>(fId - parent - 1);
    // The numbers of a list rise: found by halving.
    const TEventTree::TList& list =
        fTree->fLists[parent == TEventTree::kNone ? TEventTree::kTopLevel : fTree->fNodes[parent].children];
    return static_cast<int>(std::lower_bound(list.ids, list.ids + list.count, fId) - list.ids);
}

TEventNodes TEventNode::Children() const {
    return fTree->ChildrenOf(fId);
}

// ---- reports ----

void TEventTree::Pump() {
    // A stop asked for (a signal) is answered here, at the job's next report: its next record.
    AnswerInterrupt();
    // A pump given to the constructor runs at every report; without one, messages are handled at
    // most once per kPumpInterval.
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

void TEventTree::Changed(uint32_t id) {
    // Views are told only when one is attached; the tree works without one.
    if (fView) fView->NodeChanged(Node(id));
}

void TEventTree::SetState(uint32_t id, int state) {
    fNodes[id].state = StateOf(state);
    Changed(id);
}

void TEventTree::Status() {
    if (fView) fView->StatusChanged();
}

// The new item goes under fCurrent when that is a nesting item, and beside it, under its parent,
// when it is a plain item. It goes to the top level when nothing is current or the tree is empty.
// Either way it becomes current and is logged at info.
void TEventTree::addEventItem(std::string_view message, bool nested) {
    uint32_t parent = kNone;
    if (fLists[kTopLevel].count > 0 && fCurrent != kNone)
        parent = fNodes[fCurrent].flags & kNest ? fCurrent : fNodes[fCurrent].parent;
    fCurrent = AddNode(parent, message, elInfo, nested ? kItem | kNest : kItem);
    if (fView) fView->NodeAdded(Node(fCurrent));
    AppLogger().LogInfo(message);
    Pump();
}

// Example: nesting item A holds plain item B, which is current; closing goes to A's parent,
// leaving A too. With A itself current, closing also goes to A's parent.
void TEventTree::CloseNestedEventItem() {
    if (fCurrent == kNone) return;
    const TRecord& current = fNodes[fCurrent];
    if (current.parent == kNone)
        fCurrent = kNone;
    else if (current.flags & kNest)
        fCurrent = current.parent;
    else
        fCurrent = fNodes[current.parent].parent;
}

// Lines go under fCurrent, or to the top level when it is kNone, and never become current.
uint32_t TEventTree::AddLine(std::string_view message, int level) {
    const uint32_t line = AddNode(fCurrent, message, level, 0);
    if (fView) fView->NodeAdded(Node(line));
    return line;
}

// Only levels 2 and 3 mark. fErrorReports counts every error, and the first error and first
// warning since Clear each tell the view once when markers are shown.
void TEventTree::Mark(int level, std::string_view message, bool showMarkers) {
    if (level != elError && level != elWarning) return;
    if (level == elError) ++fErrorReports;
    if (showMarkers) {
        bool& marker = level == elError ? fErrorsShown : fWarningsShown;
        if (!marker) {
            marker = true;
            Status();
        }
    }
    // An item that failed keeps showing it: neither a warning under it nor one under a sibling
    // turns the error back into a warning.
    if (fCurrent == kNone || fNodes[fCurrent].state == elError) {
        // With a failed current item, an error still makes every ancestor failed.
        if (fCurrent != kNone && level == elError)
            for (uint32_t a = fNodes[fCurrent].parent; a != kNone; a = fNodes[a].parent)
                if (fNodes[a].state != elError) SetState(a, elError);
        return;
    }
    TRecord& current = fNodes[fCurrent];
    bool changed = false;
    // Errors are always appended to the item's text as " - message". Warnings are appended only
    // while the text is shorter than kMaxMarkedItemText, so repeated warnings stop lengthening it.
    // Example: "Kund 17" with the warning "saknas" becomes "Kund 17 - saknas" in state 3.
    if (level == elError || TextOf(fCurrent).size() < kMaxMarkedItemText) {
        // TextOf wrote a templated text out whole: the joined one replaces it.
        current.text = fArena.KeepJoined(TextOf(fCurrent), " - ", message);
        changed = true;
    }
    if (current.state != level) {
        current.state = StateOf(level);
        changed = true;
    }
    if (changed) Changed(fCurrent);
    // Ancestors take the level unless they already failed, so an error overrides a warning above
    // it but never the reverse.
    for (uint32_t a = current.parent; a != kNone; a = fNodes[a].parent)
        if (fNodes[a].state != elError && fNodes[a].state != level) SetState(a, level);
}

void TEventTree::reportError(std::string_view message, int level) {
    LogLine(message, level);
    AddLine(message, level);
    Mark(level, message, true);
    Pump();
}

// A top-level line that leaves fCurrent and every item's state alone.
void TEventTree::reportApart(std::string_view message, int level) {
    LogLine(message, level);
    const uint32_t line = AddNode(kNone, message, level, 0);
    if (fView) fView->NodeAdded(Node(line));
    Pump();
}

void TEventTree::reportFilename(std::string_view message, int level, std::string_view fileName) {
    // Logged at debug with two blanks before it whatever the level. The file name is kept per node
    // in fFiles, and the kFile flag records that the node has one.
    AppLogger().LogDebug(Prefixed("  ", message));
    const uint32_t line = AddLine(message, level);
    if (!fileName.empty()) {
        fFiles[line] = fArena.Text(fileName);
        fNodes[line].flags |= kFile;
    }
    Mark(level, message, true);
    Pump();
}

void TEventTree::logOrderMessage(std::string_view message, int level) {
    AddLine(message, level);
    Mark(level, message, false);
    Pump();
}

void TEventTree::setEventCount(int count) {
    // A new maximum restarts the bar at 0.
    fProgressMax = count;
    fProgressPosition = 0;
    Status();
    Pump();
}

void TEventTree::StepProgress() {
    // The exports step once a record without a report of their own.
    AnswerInterrupt();
    // Steps stop at the maximum, and the status is told only when the position moved; no message
    // pump here.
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
        fRoot = kNone;
        return;
    }
    AppLogger().LogInfo(text);
    // The root is a new top-level item; it does not become current.
    fRoot = AddNode(kNone, text, elInfo, kItem);
    if (fView) fView->NodeAdded(Node(fRoot));
    Pump();
}

void TEventTree::Clear() {
    fCurrent = kNone;
    fRoot = kNone;
    fErrorsShown = false;
    fWarningsShown = false;
    fProgressPosition = 0;
    // The view forgets the old nodes while they still exist, the tree already empty; then their room
    // goes, all at once.
    fLists[kTopLevel].count = 0;
    if (fView) fView->TreeCleared();
    // Own lists are freed before fLists is cleared, because their pointers live in its entries.
    FreeOwnLists();
    fNodes.clear();
    fLists.clear();
    fFiles.clear();
    fArena.Reuse();
    fTemplates.Clear();
    // List 0 is made again for top-level nodes, as in the constructor.
    fLists.push_back({});
    if (fView) fView->StatusChanged();
    Pump();
}

void TEventTree::Complete() {
    fCloseEnabled = true;
    Status();
}

void TEventTree::MarkFinished() {
    if (fCurrent == kNone) return;
    // Only the current item goes back to state 1; ancestors marked because of it keep their state.
    SetState(fCurrent, elInfo);
}

// The tree keeps no message text.
void TEventTree::setMessage(std::string_view) {}

void TEventTree::KeepAlive() {
    Pump();
}

void TEventTree::FileLoading(std::string_view fileName) {
    // The read step's picture and caption replace those set by nextEvent until the next step.
    fStepPicture = kLoadingFileStepPicture;
    fStepCaption = Format(kLoadingFileStep, {ExtractFileName(fileName)});
    // No step is done before the read is: the bar shows work going on, never a full bar (as the
    // connection's steps leave it).
    fProgressMax = 0;
    fProgressPosition = 0;
    Status();
    Pump();
}

void TEventTree::FileLoaded(std::string_view fileName) {
    // Goes through nextEvent, so the check's caption shows, the status is told and messages are
    // handled; the bar stays as FileLoading left it.
    nextEvent(Format(kCheckingFileStep, {ExtractFileName(fileName)}), kCheckingFileStepPicture);
}

}  // namespace tv
