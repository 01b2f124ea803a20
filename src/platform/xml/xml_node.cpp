/*
 * Implements the tree operations of TXMLNode on top of the document's node store, which turns node
 * and name numbers into nodes and names through Store(). An element whose only content is one text
 * can hold that text itself in text_, with ownText_ set. MakeTextChild turns it into a real text
 * node once a caller asks for children or adds one, so the child operations check HasOwnText
 * first. Attach and Detach only relink numbers. The public methods check their input first and
 * raise EXMLDocError with the texts of xml_messages.h.
 */
#include "platform/xml/xml_node.h"

#include <algorithm>
#include <new>
#include <span>

#include "platform/rtl/format.h"
#include "platform/xml/xml_chars.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xml_messages.h"
#include "platform/xml/xml_node_store.h"

namespace tv {
namespace {

// The view points into the store's own bytes, so a later SetText on the node changes what it
// shows.
TXmlText AsXmlText(std::string_view text) {
    return {text.data(), text.size()};
}

// Attribute returns a reference, so an absent attribute needs one lasting empty string; a
// temporary would dangle.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

[[noreturn]] void RaiseNotAName(std::string_view name, std::string_view what) {
    throw EXMLDocError(Format(kNotAnXmlName, {name, what}));
}

// The fault's position gets 1 added because the message counts positions from 1: a fault at offset
// 0 reads "position 1".
void CheckChars(std::string_view text, std::string_view what, std::string_view owner) {
    if (auto fault = FindXmlCharFault(text))
        throw EXMLDocError(Format(kForbiddenChar, {what, owner, DescribeXmlCharFault(text, fault),
                                                   static_cast<int64_t>(fault.Position + 1)}));
}

}  // namespace

TXMLNode* TXMLNode::ParentNode() const {
    return parent_ == TXmlNodeBlocks::kNoNode ? nullptr : Store().NodeAt(parent_);
}

const std::string& TXMLNode::NodeName() const {
    return Store().NameText(nameNumber_);
}

TXMLDocument& TXMLNode::OwnerDocument() const {
    return Store().Document();
}

void TXMLNode::RequireElement(std::string_view operation) const {
    if (NodeType() != TNodeType::ntElement)
        throw EXMLDocError(Format(kNeedsElement, {operation, NodeName()}));
}

// text_ and children_ share one union slot. The text number must therefore be moved to the new
// node and the slot zeroed before SetChildren writes the one-item run there. ownText_ is mutable
// so the const readers ChildNodes and Attach can do this; before and after, the element answers as
// having one text child.
void TXMLNode::MakeTextChild() const {
    auto* self = const_cast<TXMLNode*>(this);
    TXMLNodeStore& store = Store();
    TXMLNode* text = store.NewNode(TNodeType::ntText, nullptr);
    // The text moves over as it lies in the arena: no copy, nothing to release.
    text->text_ = text_;
    text->parent_ = TXMLNodeStore::NumberOf(*self);
    self->text_ = 0;
    self->ownText_ = 0;
    const uint32_t number = TXMLNodeStore::NumberOf(*text);
    store.SetChildren(*self, &number, 1);
}

// The list views the child run in place rather than copying it, so the own text is made a node
// first to give it a number in that run.
TXMLNodeList TXMLNode::ChildNodes() const {
    if (HasOwnText()) MakeTextChild();
    TChildBlock* children = Children();
    if (!children) return {};
    return {&Store().Nodes(), children->Items(), children->Count};
}

// An own text counts as one child without creating a node, so counting never changes the tree.
size_t TXMLNode::ChildCount() const {
    if (HasOwnText()) return 1;
    TChildBlock* children = Children();
    return children ? children->Count : 0;
}

// The count is checked before ChildNodes runs. For an element holding "abc" itself, ChildNode(0)
// creates and returns the text node, while ChildNode(1) raises with "(1 noder)".
TXMLNode* TXMLNode::ChildNode(size_t index) const {
    if (index >= ChildCount())
        throw EXMLDocError(Format(
            kNoSuchChild, {static_cast<int64_t>(index), NodeName(), static_cast<int64_t>(ChildCount())}));
    return ChildNodes()[index];
}

// Children() is null for an element with its own text, so such an element answers null without
// creating a node. Only elements match, and names compare byte for byte.
TXMLNode* TXMLNode::FindNode(std::string_view name) const {
    TChildBlock* children = Children();
    if (!children) return nullptr;
    const TXMLNodeStore& store = Store();
    for (TXMLNode* child : TXMLNodeList(&store.Nodes(), children->Items(), children->Count))
        if (child->NodeType() == TNodeType::ntElement && store.NameText(child->nameNumber_) == name)
            return child;
    return nullptr;
}

// With 3 children, room for 4 is reserved and the new number goes at index 3. The own text is
// converted first because the run would take the union slot that holds it.
void TXMLNode::Attach(TXMLNode* child) {
    if (HasOwnText()) MakeTextChild();
    TXMLNodeStore& store = Store();
    TChildBlock* children = store.ReserveChildren(*this, ChildCount() + 1);
    children->Items()[children->Count++] = TXMLNodeStore::NumberOf(*child);
    child->parent_ = TXMLNodeStore::NumberOf(*this);
}

// The caller must pass a child in this node's run. base() of a reverse iterator points one past
// the match, hence the - 1. Later children move down one place to keep their order, and an emptied
// run goes back to the store, so Children() becomes null.
void TXMLNode::Detach(TXMLNode* child) {
    TChildBlock* children = Children();
    uint32_t* items = children->Items();
    uint32_t* end = items + children->Count;
    // From the end: the child removed is most often a recent one.
    const uint32_t number = TXMLNodeStore::NumberOf(*child);
    uint32_t* at = std::find(std::reverse_iterator(end), std::reverse_iterator(items), number).base() - 1;
    std::copy(at + 1, end, at);
    if (--children->Count == 0) Store().ReleaseChildren(*this);
    child->parent_ = TXmlNodeBlocks::kNoNode;
}

// On the document node, a second document element is refused before the name is checked.
// InternXmlName returns null for a name that is no XML name, so nothing is created in that case.
TXMLNode* TXMLNode::AddChild(std::string_view name) {
    if (NodeType() == TNodeType::ntDocument) {
        TXMLDocument& doc = OwnerDocument();
        if (doc.DocumentElement())
            throw EXMLDocError(Format(kHasDocumentElement, {doc.DocumentElement()->NodeName()}));
    } else {
        RequireElement(kAddingChild);
    }
    TXMLNodeStore& store = Store();
    const TXMLNodeStore::TName* interned = store.InternXmlName(name);
    if (!interned) RaiseNotAName(name, kNameOfElement);
    TXMLNode* child = store.NewNode(TNodeType::ntElement, interned);
    Attach(child);
    return child;
}

// HoldsText is true for an element holding its own text, so a reservation never overwrites that
// text in the shared slot.
void TXMLNode::ReserveChildNodes(size_t count) {
    if (HoldsText() || count == 0) return;
    Store().ReserveChildren(*this, count);
}

// The loop walks up from this node and refuses an element that is this node or one of its
// ancestors. An element already under the document node may be appended again: it moves to the
// end, for example after trailing comments. Otherwise a document that has an element refuses
// another one. The element is detached from its old parent before it is attached here.
void TXMLNode::AppendChild(TXMLNode* element) {
    if (NodeType() != TNodeType::ntDocument) RequireElement(kAppendingChild);
    if (!element || element->NodeType() != TNodeType::ntElement || &element->Store() != &Store())
        throw EXMLDocError(Format(kForeignElement, {NodeName()}));
    for (const TXMLNode* n = this; n; n = n->ParentNode())
        if (n == element) throw EXMLDocError(Format(kInsideItself, {NodeName()}));
    TXMLDocument& doc = OwnerDocument();
    if (NodeType() == TNodeType::ntDocument && element->ParentNode() != this && doc.DocumentElement())
        throw EXMLDocError(Format(kHasDocumentElement, {doc.DocumentElement()->NodeName()}));
    if (TXMLNode* old = element->ParentNode()) old->Detach(element);
    Attach(element);
}

// An own text is refused because it has no node the caller could hold. Detach runs before
// FreeSubtree so the run never names a freed node.
void TXMLNode::RemoveChild(TXMLNode* child) {
    if (!child || child->ParentNode() != this || HasOwnText())
        throw EXMLDocError(Format(kNotAChild, {NodeName()}));
    Detach(child);
    Store().FreeSubtree(child);
}

void TXMLNode::ClearChildNodes() {
    TXMLNodeStore& store = Store();
    if (HasOwnText()) {
        store.ClearNodeText(*this);
        ownText_ = 0;
        return;
    }
    TChildBlock* children = Children();
    if (!children) return;
    // items stays readable through the loop because the run goes back to the store only at the
    // end.
    const uint32_t* items = children->Items();
    const uint32_t count = children->Count;
    children->Count = 0;
    for (uint32_t i = 0; i < count; ++i) {
        TXMLNode* child = store.NodeAt(items[i]);
        child->parent_ = TXmlNodeBlocks::kNoNode;
        store.FreeSubtree(child);
    }
    store.ReleaseChildren(*this);
}

bool TXMLNode::IsTextElement() const {
    if (NodeType() != TNodeType::ntElement) return false;
    if (HasOwnText()) return true;
    return SingleTextChild() != nullptr;
}

// Texts, comments and instructions give their value. For <a>x<!--c--></a> there are two children,
// so Text raises.
TXmlText TXMLNode::Text() const {
    if (NodeType() != TNodeType::ntElement && NodeType() != TNodeType::ntDocument)
        return AsXmlText(RawText());
    if (HasOwnText()) return AsXmlText(RawText());
    if (ChildCount() == 0) return {};  // no children, or room for some (ReserveChildNodes)
    if (const TXMLNode* text = SingleTextChild()) return AsXmlText(text->RawText());
    throw EXMLDocError(Format(kNoSingleText, {NodeName()}));
}

// Characters are checked before any change, so a failing call leaves the node as it was. A single
// text child keeps its node and gets the new text, so pointers to it stay valid.
void TXMLNode::SetText(std::string_view text) {
    TXMLNodeStore& store = Store();
    switch (NodeType()) {
        case TNodeType::ntElement:
            CheckChars(text, kCharsOfText, NodeName());
            if (text.empty()) {
                ClearChildNodes();
                return;
            }
            if (HasOwnText()) {
                store.SetNodeText(*this, text);
                return;
            }
            if (TXMLNode* child = SingleTextChild()) {
                store.SetNodeText(*child, text);
                return;
            }
            ClearChildNodes();
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntText:
            CheckChars(text, kCharsOfText, "#text");
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntComment:
            CheckChars(text, kCharsOfComment, "#comment");
            // "a-b" passes; "a--b" and "ab-" are refused, because "ab-" would end in "--->" when
            // saved.
            if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
                throw EXMLDocError(std::string(kBadComment));
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntProcessingInstr:
            CheckChars(text, kCharsOfInstruction, NodeName());
            if (text.find("?>") != std::string_view::npos) throw EXMLDocError(std::string(kBadInstruction));
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntDocument:
            break;
    }
    throw EXMLDocError(std::string(kDocumentNodeNoText));
}

TXMLAttributeList TXMLNode::Attributes() const {
    TAttributeBlock* attributes = AttributeBlock();
    if (!attributes) return {};
    return {attributes->Items(), attributes->Count};
}

const std::string* TXMLNode::FindAttribute(std::string_view name) const {
    for (const TXMLAttribute& a : Attributes())
        if (*a.Name == name) return &a.Value;
    return nullptr;
}

const std::string& TXMLNode::Attribute(std::string_view name) const {
    const std::string* value = FindAttribute(name);
    return value ? *value : EmptyText();
}

// For an existing attribute only the value is checked, and it keeps its place. For a new one, the
// name and value are both checked before the block grows, so a failure adds nothing.
void TXMLNode::SetAttribute(std::string_view name, std::string_view value) {
    RequireElement(kSettingAttribute);
    if (TAttributeBlock* attributes = AttributeBlock())
        for (TXMLAttribute& a : std::span(attributes->Items(), attributes->Count))
            if (*a.Name == name) {
                CheckChars(value, kCharsOfAttribute, name);
                a.Value.assign(value);
                return;
            }
    TXMLNodeStore& store = Store();
    const TXMLNodeStore::TName* interned = store.InternXmlName(name);
    if (!interned) RaiseNotAName(name, kNameOfAttribute);
    CheckChars(value, kCharsOfAttribute, name);
    TAttributeBlock* attributes = store.ReserveAttributes(*this, Attributes().size() + 1);
    // The reserved slot is raw storage, so the attribute is built there with placement new and
    // counted only once it exists.
    new (&attributes->Items()[attributes->Count]) TXMLAttribute{&interned->Text, std::string(value)};
    ++attributes->Count;
}

// The later attributes move down one place to keep their order. The last slot then holds a
// moved-from value and is destroyed by hand, matching the placement new in SetAttribute.
bool TXMLNode::RemoveAttribute(std::string_view name) {
    TAttributeBlock* attributes = AttributeBlock();
    if (!attributes) return false;
    TXMLAttribute* items = attributes->Items();
    TXMLAttribute* end = items + attributes->Count;
    TXMLAttribute* at = std::find_if(items, end, [&](const TXMLAttribute& a) { return *a.Name == name; });
    if (at == end) return false;
    std::move(at + 1, end, at);
    (end - 1)->~TXMLAttribute();
    if (--attributes->Count == 0) Store().ReleaseAttributes(*this);
    return true;
}

}  // namespace tv
