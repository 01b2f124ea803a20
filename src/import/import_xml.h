#pragma once
// How the import reads the loaded file: items are the children of a container in document order,
// comments passed over; positions count every child, comments included, from 0 (they are the
// numbers in messages). Elements are found by exact name; an element's text is its one text.

#include <string>
#include <string_view>

#include "core/event_sink.h"
#include "platform/xml/xml_node.h"

namespace tv {

// Calls `visit(item, position)` for every child of `container` that is not a comment, in order,
// until it answers false; `afterEach()` follows every child, comments included.
template <class Visit, class AfterEach>
void WalkItems(const TXMLNode& container, Visit&& visit, AfterEach&& afterEach) {
    const auto& children = container.ChildNodes();
    for (size_t position = 0; position < children.size(); ++position) {
        TXMLNode* child = children[position];
        const bool goOn =
            child->NodeType() == TNodeType::ntComment || visit(*child, static_cast<int>(position));
        afterEach();
        if (!goOn) return;
    }
}

// Calls `visit(item, position)` for every child of `container` that is not a comment, in order,
// until it answers false.
template <class Visit>
void ForEachItem(const TXMLNode& container, Visit&& visit) {
    WalkItems(container, visit, [] {});
}

// The items an import or check of a container walks, as the progress bar counts them: the
// container's children, comments included, or with `grouped` the children of its children
// (purchase prices stand in groups).
inline int CountedItems(const TXMLNode& container, bool grouped) {
    if (!grouped) return static_cast<int>(container.ChildCount());
    size_t count = 0;
    for (const TXMLNode* group : container.ChildNodes()) count += group->ChildCount();
    return static_cast<int>(count);
}

// The items a walk goes through between two turns of the window (TWindowTurns).
inline constexpr unsigned kItemsPerWindowTurn = 16;

// Gives the window its turns during a walk however little the walk reports. The window answers
// clicks and repaints while a report is made; an item that reports nothing (a key registered, a
// record found and left as it is) would hold it for the whole walk. Every kItemsPerWindowTurn
// items the event sink is asked to keep the window alive, which reports nothing, changes neither
// caption nor bar, and handles the window's messages when their interval has passed. Counted, so
// that no item looks at the clock.
class TWindowTurns {
public:
    explicit TWindowTurns(IEventSink& events) : fEvents(events) {}
    void ItemDone() {
        if (++fItems % kItemsPerWindowTurn == 0) fEvents.KeepAlive();
    }

private:
    IEventSink& fEvents;
    unsigned fItems = 0;
};

// As ForEachItem, over the rows of an item, which may run to thousands: each row counts toward the
// window's turns as an item does (the turns of the whole walk, or the rows' own).
template <class Visit>
void ForEachItem(const TXMLNode& container, TWindowTurns& turns, Visit&& visit) {
    WalkItems(container, visit, [&turns] { turns.ItemDone(); });
}

template <class Visit>
void ForEachItem(const TXMLNode& container, IEventSink& events, Visit&& visit) {
    TWindowTurns turns(events);
    ForEachItem(container, turns, visit);
}

// As ForEachItem, over a container whose children the progress bar counts: the bar advances one
// step after each child, so that it is full when the walk has gone through them all, and the
// children count toward the window's turns (those given where a walk goes through many containers,
// as the groups of purchase prices).
template <class Visit>
void ForEachCountedItem(const TXMLNode& container, IEventSink& events, TWindowTurns& turns, Visit&& visit) {
    WalkItems(container, visit, [&] {
        events.StepProgress();
        turns.ItemDone();
    });
}

template <class Visit>
void ForEachCountedItem(const TXMLNode& container, IEventSink& events, Visit&& visit) {
    TWindowTurns turns(events);
    ForEachCountedItem(container, events, turns, visit);
}

// The root element of an interchange document, and the containers the import reads below it. The
// journal of a file knows the content of the items of these containers, and of no others: every
// kind whose records it keeps has its container here.
inline constexpr std::string_view kInterchangeRoot = "quorvel";
inline constexpr std::string_view kImportContainers[] = {
    "customers",         "suppliers",  "articles",         "aux",           "contacts",
    "projects",          "orders",     "offers",           "invoices",      "agreements",
    "customerpayments",  "bests",      "supplierinvoices", "deliverynotes", "manualDeliveryIn",
    "manualDeliveryOut", "pricelists", "purchaseprices",
};

inline bool IsElement(const TXMLNode& node) {
    return node.NodeType() == TNodeType::ntElement;
}

// The first child element of that name, or null (a node that is no element has none).
inline TXMLNode* ChildElement(const TXMLNode& node, std::string_view name) {
    return IsElement(node) ? node.FindNode(name) : nullptr;
}

// The item's first element of that name; a missing one is added as the item's last child.
inline TXMLNode& ElementOf(TXMLNode& item, std::string_view name) {
    TXMLNode* element = ChildElement(item, name);
    return element ? *element : *item.AddChild(name);
}

// The text of the first child element of that name; empty when there is none.
inline std::string ChildText(const TXMLNode& node, std::string_view name) {
    const TXMLNode* child = ChildElement(node, name);
    return child ? child->Text() : std::string();
}

}  // namespace tv
