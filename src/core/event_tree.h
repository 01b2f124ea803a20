#pragma once
// The event tree behind the progress window, without any widget: items and report lines, the
// failed and warned marking of the current item and its ancestors, the markers, the step display,
// the logging of each level, and the message pump after each report. A view (TProgressForm)
// watches it and shows what it holds. The tree keeps a job's lines until the next job clears it,
// a million of them for a million records: a node is a small fixed record (its text in the tree's
// arena, or a template's number and its own number where its text differs from others only by
// that, its parent and children by number), and clearing gives the room back at once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/event_arena.h"
#include "core/event_sink.h"
#include "core/event_text_templates.h"

namespace tv {

inline constexpr std::string_view kEventWindowCaption = "Händelseförlopp";
inline constexpr std::string_view kInitialStepCaption = "Ansluter till Visma Administration";
// The step shown while the import reads a file (its bar busy: how long a read takes is not known),
// then while the file is checked, until an import shows its own step (%s: the file's name without
// its folder); with their pictures.
inline constexpr std::string_view kLoadingFileStep = "Läser in %s";
inline constexpr int kLoadingFileStepPicture = 1;
inline constexpr std::string_view kCheckingFileStep = "Kontrollerar %s";
inline constexpr int kCheckingFileStepPicture = 2;
inline constexpr std::string_view kWarningsText = "Det finns varningar";
inline constexpr std::string_view kErrorsText = "Det finns fel";
inline constexpr std::string_view kCloseCaption = "&Stäng";
inline constexpr std::string_view kCancelCaption = "Avbryt";
// A warning extends its item's text only while the text is shorter than this; later warnings add
// their lines only. One warning per record would otherwise make each report copy an ever longer
// text into the window.
inline constexpr size_t kMaxMarkedItemText = 1024;

class TEventTree;
class TEventNodes;

// An item or line of the tree as its readers see it: a small handle, valid until the tree is
// cleared, that reads the node as it is now. One made without a node stands for none.
class TEventNode {
public:
    TEventNode() = default;
    explicit operator bool() const { return fTree != nullptr; }
    friend bool operator==(const TEventNode&, const TEventNode&) = default;

    TEventText Text() const;
    // The file a reportFilename line carries, else empty.
    TEventText FileName() const;
    // The state picture: 1 for items, the level for lines.
    int State() const;
    // An event item (else a report line).
    bool IsItem() const;
    // An item that opens a nesting level.
    bool Nest() const;
    // None for a top-level node.
    TEventNode Parent() const;
    // The position among its parent's children (or the top-level nodes).
    int Row() const;
    TEventNodes Children() const;
    // The node's number: the order in which the nodes were added since the tree was last cleared.
    uint32_t Id() const { return fId; }

private:
    friend class TEventTree;
    friend class TEventNodes;
    TEventNode(const TEventTree* tree, uint32_t id) : fTree(tree), fId(id) {}
    const TEventTree* fTree = nullptr;
    uint32_t fId = 0;
};

// The children of a node, or the top-level nodes, in order.
class TEventNodes {
public:
    size_t size() const { return fCount; }
    bool empty() const { return fCount == 0; }
    TEventNode operator[](size_t index) const { return TEventNode(fTree, IdAt(index)); }
    TEventNode front() const { return (*this)[0]; }
    TEventNode back() const { return (*this)[fCount - 1]; }

    class iterator {
    public:
        using value_type = TEventNode;
        using difference_type = std::ptrdiff_t;
        TEventNode operator*() const { return (*fNodes)[fAt]; }
        iterator& operator++() {
            ++fAt;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++fAt;
            return was;
        }
        bool operator==(const iterator& other) const { return fAt == other.fAt; }

    private:
        friend class TEventNodes;
        iterator(const TEventNodes* nodes, size_t at) : fNodes(nodes), fAt(at) {}
        const TEventNodes* fNodes;
        size_t fAt;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, fCount); }

private:
    friend class TEventTree;
    // Numbers kept one by one, or (ids nil) the run of numbers from `first` on.
    TEventNodes(const TEventTree* tree, const uint32_t* ids, uint32_t first, uint32_t count)
        : fTree(tree), fIds(ids), fFirst(first), fCount(count) {}
    uint32_t IdAt(size_t index) const { return fIds ? fIds[index] : fFirst + static_cast<uint32_t>(index); }
    const TEventTree* fTree;
    const uint32_t* fIds;
    uint32_t fFirst;
    uint32_t fCount;
};

// What a view hears of the model. Nodes stay where they are until the tree is cleared; a view hears
// of the clearing while the old nodes still exist, and must not look at them afterwards.
class IEventTreeView {
public:
    virtual ~IEventTreeView() = default;
    virtual void NodeAdded(TEventNode node) = 0;
    // Text or state of a node changed.
    virtual void NodeChanged(TEventNode node) = 0;
    virtual void TreeCleared() = 0;
    // Markers, step caption and picture, progress bar or close button changed.
    virtual void StatusChanged() = 0;
};

class TEventTree : public IEventSink {
public:
    // `pump` processes pending messages after most operations; empty: the application's
    // ProcessMessages, at most once every kPumpInterval.
    explicit TEventTree(std::function<void()> pump = {});
    ~TEventTree() override;
    TEventTree(const TEventTree&) = delete;
    TEventTree& operator=(const TEventTree&) = delete;

    // A job reports once per record: handling the pending messages each time would cost more than
    // the record, while this often keeps the window answering at once, with room to spare on a busy
    // machine, where the stretches between two handlings grow with what else runs.
    static constexpr std::chrono::milliseconds kPumpInterval{15};

    void addEventItem(std::string_view message, bool nested) override;
    void CloseNestedEventItem() override;
    void reportError(std::string_view message, int level) override;
    void reportFilename(std::string_view message, int level, std::string_view fileName) override;
    // A line at the top level, apart from the running job's items, logged as reportError logs its
    // level: what the window refused or will do while a job runs. It marks no item and shows no
    // marker, and is no report of the job's.
    void reportApart(std::string_view message, int level);
    void logOrderMessage(std::string_view message, int level) override;
    void setEventCount(int count) override;
    void StepProgress() override;
    void nextEvent(std::string_view title, int picture) override;
    void setRootItem(std::string_view text) override;
    void Clear() override;
    void Complete() override;
    void MarkFinished() override;
    void setMessage(std::string_view text) override;
    // Processes pending messages as a report does.
    void KeepAlive() override;
    void FileLoading(std::string_view fileName) override;
    void FileLoaded(std::string_view fileName) override;

    // The top-level nodes.
    TEventNodes Items() const { return ListOf(kTopLevel); }
    // None when there is none.
    TEventNode CurrentItem() const { return NodeOrNone(fCurrent); }
    TEventNode RootItem() const { return NodeOrNone(fRoot); }
    // The node of that number (below NodeCount).
    TEventNode Node(uint32_t id) const { return TEventNode(this, id); }
    uint32_t NodeCount() const { return static_cast<uint32_t>(fNodes.size()); }
    bool ErrorsShown() const { return fErrorsShown; }
    bool WarningsShown() const { return fWarningsShown; }
    bool CloseEnabled() const { return fCloseEnabled; }
    // Nothing enables the cancel button.
    bool CancelEnabled() const { return false; }
    const std::string& StepCaption() const { return fStepCaption; }
    int StepPicture() const { return fStepPicture; }
    int ProgressMax() const { return fProgressMax; }
    int ProgressPosition() const { return fProgressPosition; }
    // The reports at level 2 (errors) since the last reset, shown or only logged, lines of
    // logOrderMessage included; a command-line job that reported any ends with exit status 2.
    int ErrorReports() const { return fErrorReports; }
    void ResetErrorReports() { fErrorReports = 0; }

    void SetView(IEventTreeView* view) { fView = view; }

    // The room the nodes and texts take now.
    size_t BytesHeld() const;

private:
    friend class TEventNode;
    static constexpr uint32_t kNone = UINT32_MAX;
    // The list of the top-level nodes; a node's own list, once it has children, comes after.
    static constexpr uint32_t kTopLevel = 0;
    enum : uint8_t { kItem = 1, kNest = 2, kFile = 4 };

    // 16 bytes a node. A node's children mostly follow it at once (a record's item, then its
    // lines): their numbers are then not kept, only how many there are (kRun). A list of its own
    // is made for the node once a child comes that does not follow the others. A text told by a
    // template keeps its number where the place of a text kept whole would be.
    struct TRecord {
        uint32_t text;      // its place in the arena, or the number that completes its template
        uint32_t parent;    // kNone at the top level
        uint32_t children;  // kNone, kRun | count of the numbers that follow this one, or a list
        int16_t state;
        uint8_t flags;
        uint8_t textTemplate;  // the template's number; TEventTextTemplates::kNone for a text kept whole
    };
    static_assert(sizeof(TRecord) == 16);
    static constexpr uint32_t kRun = 0x80000000u;
    // The children of a node, or the top-level nodes, in order; their numbers rise.
    struct TList {
        uint32_t* ids;
        uint32_t count;
        // Beyond kLargestArenaList the numbers are in memory of their own, given back when the
        // tree is cleared.
        uint32_t capacity;
    };
    // A longer list keeps its numbers in memory of its own, grown in place where the system can:
    // doubled in the arena, the list of a million records would leave as much behind again.
    static constexpr uint32_t kLargestArenaList = 1024;

    // Records side by side in blocks of a fixed size: a million of them cost no copying as they grow,
    // and a number finds its record at once. Blocks are small (a cleared tree keeps its first one):
    // nodes 16 kB, lists, of which a job makes few, 4 kB.
    template <class T, uint32_t kPerBlock>
    class TBlocks {
    public:
        T& operator[](uint32_t i) { return fBlocks[i / kPerBlock][i % kPerBlock]; }
        const T& operator[](uint32_t i) const { return fBlocks[i / kPerBlock][i % kPerBlock]; }
        size_t size() const { return fCount; }
        uint32_t push_back(const T& value);
        // Keeps the first block for the next job.
        void clear();
        size_t BytesHeld() const { return fBlocks.size() * kPerBlock * sizeof(T); }

    private:
        std::vector<std::unique_ptr<T[]>> fBlocks;
        uint32_t fCount = 0;
    };

    TEventNode NodeOrNone(uint32_t id) const { return id == kNone ? TEventNode() : TEventNode(this, id); }
    TEventNodes ListOf(uint32_t list) const;
    TEventNodes ChildrenOf(uint32_t id) const;
    // A text told by a template is written out whole the first time it is read, and stays so.
    TEventText TextOf(uint32_t id) const;
    void Append(uint32_t list, uint32_t id);
    void FreeOwnLists();
    uint32_t AddNode(uint32_t parent, std::string_view text, int state, uint8_t flags);
    uint32_t AddLine(std::string_view message, int level);
    void SetText(uint32_t id, TEventText text);
    void SetState(uint32_t id, int state);
    void Mark(int level, std::string_view message, bool showMarkers);
    void Changed(uint32_t id);
    void Status();
    void Pump();

    std::function<void()> fPump;
    std::chrono::steady_clock::time_point fLastPump{};
    IEventTreeView* fView = nullptr;
    // Written to by TextOf, which readers call on a const tree: reading a templated text once
    // changes nothing they can see.
    mutable TEventArena fArena;
    mutable TBlocks<TRecord, 1024> fNodes;
    TBlocks<TList, 256> fLists;
    TEventTextTemplates fTemplates;
    std::unordered_map<uint32_t, TEventText> fFiles;
    // The lists whose numbers are in memory of their own.
    std::vector<uint32_t> fOwnLists;
    uint32_t fCurrent = kNone;
    uint32_t fRoot = kNone;
    bool fErrorsShown = false;
    bool fWarningsShown = false;
    bool fCloseEnabled = false;
    std::string fStepCaption{kInitialStepCaption};
    int fStepPicture = 0;
    int fProgressMax = 100;
    int fProgressPosition = 0;
    int fErrorReports = 0;
};

}  // namespace tv
