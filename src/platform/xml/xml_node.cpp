#include "platform/xml/xml_node.h"

#include <algorithm>
#include <new>
#include <span>

#include "platform/xml/xml_chars.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xml_node_store.h"

namespace tv {
namespace {

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

[[noreturn]] void RaiseNotAName(std::string_view name, const char* what) {
    throw EXMLDocError(std::string("\"") + std::string(name) + "\" is not a valid XML " + what + " name");
}

void CheckChars(std::string_view text, const char* what, std::string_view owner) {
    if (auto fault = FindXmlCharFault(text))
        throw EXMLDocError(std::string(what) + " of \"" + std::string(owner) +
                           "\" cannot hold the character " + DescribeXmlCharFault(text, fault) +
                           " (position " + std::to_string(fault.Position + 1) + ")");
}

}  // namespace

TXMLNodeStore& TXMLNode::Store() const {
    return TXMLNodeStore::Of(*this);
}

const std::string& TXMLNode::NodeName() const {
    return Store().NameText(nameNumber_);
}

TXMLDocument& TXMLNode::OwnerDocument() const {
    return Store().Document();
}

void TXMLNode::RequireElement(const char* operation) const {
    if (NodeType() != TNodeType::ntElement)
        throw EXMLDocError(std::string(operation) + " needs an element, not \"" + NodeName() + "\"");
}

void TXMLNode::MakeTextChild() const {
    auto* self = const_cast<TXMLNode*>(this);
    TXMLNodeStore& store = Store();
    TXMLNode* text = store.NewNode(TNodeType::ntText, nullptr);
    // The text moves over as it lies in the arena: no copy, nothing to release.
    text->text_ = text_;
    text->textLength_ = textLength_;
    text->parent_ = self;
    self->text_ = nullptr;
    self->textLength_ = 0;
    self->ownText_ = 0;
    store.SetChildren(*self, &text, 1);
}

TXMLNodeList TXMLNode::ChildNodes() const {
    if (HasOwnText()) MakeTextChild();
    TChildBlock* children = Children();
    if (!children) return {};
    return {children->Items(), children->Count};
}

size_t TXMLNode::ChildCount() const {
    if (HasOwnText()) return 1;
    TChildBlock* children = Children();
    return children ? children->Count : 0;
}

TXMLNode* TXMLNode::ChildNode(size_t index) const {
    if (index >= ChildCount())
        throw EXMLDocError("Child node " + std::to_string(index) + " of \"" + NodeName() +
                           "\" does not exist (" + std::to_string(ChildCount()) + " nodes)");
    return ChildNodes()[index];
}

TXMLNode* TXMLNode::FindNode(std::string_view name) const {
    TChildBlock* children = Children();
    if (!children) return nullptr;
    const TXMLNodeStore& store = Store();
    for (TXMLNode* child : TXMLNodeList(children->Items(), children->Count))
        if (child->NodeType() == TNodeType::ntElement && store.NameText(child->nameNumber_) == name)
            return child;
    return nullptr;
}

void TXMLNode::Attach(TXMLNode* child) {
    if (HasOwnText()) MakeTextChild();
    Store().ReserveChildren(*this, ChildCount() + 1);
    children_->Items()[children_->Count++] = child;
    child->parent_ = this;
}

void TXMLNode::Detach(TXMLNode* child) {
    TXMLNode** items = children_->Items();
    TXMLNode** end = items + children_->Count;
    // From the end: the child removed is most often a recent one.
    TXMLNode** at = std::find(std::reverse_iterator(end), std::reverse_iterator(items), child).base() - 1;
    std::copy(at + 1, end, at);
    if (--children_->Count == 0) Store().ReleaseChildren(*this);
    child->parent_ = nullptr;
}

TXMLNode* TXMLNode::AddChild(std::string_view name) {
    if (NodeType() == TNodeType::ntDocument) {
        TXMLDocument& doc = OwnerDocument();
        if (doc.DocumentElement())
            throw EXMLDocError("The document already has the document element \"" +
                               doc.DocumentElement()->NodeName() + "\"");
    } else {
        RequireElement("Adding a child");
    }
    TXMLNodeStore& store = Store();
    const TXMLNodeStore::TName* interned = store.InternXmlName(name);
    if (!interned) RaiseNotAName(name, "element");
    TXMLNode* child = store.NewNode(TNodeType::ntElement, interned);
    Attach(child);
    return child;
}

void TXMLNode::AppendChild(TXMLNode* element) {
    if (NodeType() != TNodeType::ntDocument) RequireElement("Appending a child");
    if (!element || element->NodeType() != TNodeType::ntElement || &element->Store() != &Store())
        throw EXMLDocError("Only an element of the same document can be appended to \"" + NodeName() + "\"");
    for (const TXMLNode* n = this; n; n = n->parent_)
        if (n == element) throw EXMLDocError("\"" + NodeName() + "\" cannot be appended inside itself");
    TXMLDocument& doc = OwnerDocument();
    if (NodeType() == TNodeType::ntDocument && element->parent_ != this && doc.DocumentElement())
        throw EXMLDocError("The document already has the document element \"" +
                           doc.DocumentElement()->NodeName() + "\"");
    if (TXMLNode* old = element->parent_) old->Detach(element);
    Attach(element);
}

void TXMLNode::RemoveChild(TXMLNode* child) {
    if (!child || child->parent_ != this || HasOwnText())
        throw EXMLDocError("The node to remove is not a child of \"" + NodeName() + "\"");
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
    TXMLNode** items = children->Items();
    const uint32_t count = children->Count;
    children->Count = 0;
    for (uint32_t i = 0; i < count; ++i) {
        items[i]->parent_ = nullptr;
        store.FreeSubtree(items[i]);
    }
    store.ReleaseChildren(*this);
}

bool TXMLNode::IsTextElement() const {
    if (NodeType() != TNodeType::ntElement) return false;
    if (HasOwnText()) return true;
    return children_ && children_->Count == 1 && children_->Items()[0]->NodeType() == TNodeType::ntText;
}

TXmlText TXMLNode::Text() const {
    if (NodeType() != TNodeType::ntElement && NodeType() != TNodeType::ntDocument)
        return {text_, textLength_};
    if (HasOwnText()) return {text_, textLength_};
    if (!children_) return {};
    if (IsTextElement()) {
        const TXMLNode* text = children_->Items()[0];
        return {text->text_, text->textLength_};
    }
    throw EXMLDocError("\"" + NodeName() + "\" does not hold a single text");
}

void TXMLNode::SetText(std::string_view text) {
    TXMLNodeStore& store = Store();
    switch (NodeType()) {
        case TNodeType::ntElement:
            CheckChars(text, "The text", NodeName());
            if (text.empty()) {
                ClearChildNodes();
                return;
            }
            if (HasOwnText()) {
                store.SetNodeText(*this, text);
                return;
            }
            if (IsTextElement()) {
                store.SetNodeText(*children_->Items()[0], text);
                return;
            }
            ClearChildNodes();
            store.SetNodeText(*this, text);
            ownText_ = 1;
            return;
        case TNodeType::ntText:
            CheckChars(text, "The text", "#text");
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntComment:
            CheckChars(text, "The comment", "#comment");
            if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
                throw EXMLDocError("A comment cannot hold \"--\" or end with \"-\"");
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntProcessingInstr:
            CheckChars(text, "The instruction", NodeName());
            if (text.find("?>") != std::string_view::npos)
                throw EXMLDocError("A processing instruction cannot hold \"?>\"");
            store.SetNodeText(*this, text);
            return;
        case TNodeType::ntDocument:
            break;
    }
    throw EXMLDocError("The document node holds no text");
}

TXMLAttributeList TXMLNode::Attributes() const {
    if (!attributes_) return {};
    return {attributes_->Items(), attributes_->Count};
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

void TXMLNode::SetAttribute(std::string_view name, std::string_view value) {
    RequireElement("Setting an attribute");
    if (attributes_)
        for (TXMLAttribute& a : std::span(attributes_->Items(), attributes_->Count))
            if (*a.Name == name) {
                CheckChars(value, "The attribute", name);
                a.Value.assign(value);
                return;
            }
    TXMLNodeStore& store = Store();
    const TXMLNodeStore::TName* interned = store.InternXmlName(name);
    if (!interned) RaiseNotAName(name, "attribute");
    CheckChars(value, "The attribute", name);
    store.ReserveAttributes(*this, (attributes_ ? attributes_->Count : 0) + 1);
    new (&attributes_->Items()[attributes_->Count]) TXMLAttribute{&interned->Text, std::string(value)};
    ++attributes_->Count;
}

bool TXMLNode::RemoveAttribute(std::string_view name) {
    if (!attributes_) return false;
    TXMLAttribute* items = attributes_->Items();
    TXMLAttribute* end = items + attributes_->Count;
    TXMLAttribute* at = std::find_if(items, end, [&](const TXMLAttribute& a) { return *a.Name == name; });
    if (at == end) return false;
    std::move(at + 1, end, at);
    (end - 1)->~TXMLAttribute();
    if (--attributes_->Count == 0) Store().ReleaseAttributes(*this);
    return true;
}

}  // namespace tv
