/*
 * Holds an XML document as a node store plus its document node, with active_ telling whether both
 * exist. Nodes are made by the store, and an element must come from this document's store to
 * become the root. Activation loads fileName_ when one is set or else starts an empty document;
 * deactivation drops the store. Saving walks the tree with the XML writer in the charset that
 * encoding_ names, in pieces for files and bytes and as one UTF-8 string for SaveToXML.
 */
#include "platform/xml/xml_document.h"

#include <algorithm>

#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_file.h"
#include "platform/xml/xml_chars.h"
#include "platform/xml/xml_messages.h"
#include "platform/xml/xml_node_store.h"
#include "platform/xml/xml_writer.h"

namespace tv {
namespace {

const std::string kDocumentName = "#document";

}  // namespace

TXMLDocument::TXMLDocument() = default;
TXMLDocument::~TXMLDocument() = default;

// The operation text names what was attempted in the error.
void TXMLDocument::RequireActive(std::string_view operation) const {
    if (!active_) throw EXMLDocError(Format(kNeedsActiveDocument, {operation}));
}

// Does nothing when unchanged. Deactivating drops the store that made every node, so node pointers
// taken earlier must not be used afterwards.
void TXMLDocument::SetActive(bool active) {
    if (active == active_) return;
    if (!active) {
        store_.reset();
        documentNode_ = nullptr;
        encoding_.clear();
        active_ = false;
        return;
    }
    // Activating with a file name reloads that file instead of starting empty.
    if (!fileName_.empty()) {
        LoadFromFile(fileName_);
        return;
    }
    Reset();
}

// Deactivates first so any existing tree is discarded, then builds a fresh store holding only the
// "#document" node.
void TXMLDocument::Reset() {
    SetActive(false);
    store_ = std::make_unique<TXMLNodeStore>(*this);
    documentNode_ = store_->NewNode(TNodeType::ntDocument, store_->InternName(kDocumentName));
    active_ = true;
}

void TXMLDocument::SetEncoding(std::string_view encoding) {
    RequireActive(kSettingEncoding);
    encoding_.assign(encoding);
}

TXMLNode& TXMLDocument::Node() {
    RequireActive(kReachingDocumentNode);
    return *documentNode_;
}

// Null when inactive or when the document node has no element child; otherwise the first element
// child.
TXMLNode* TXMLDocument::DocumentElement() const {
    if (!active_) return nullptr;
    for (TXMLNode* child : documentNode_->ChildNodes())
        if (child->NodeType() == TNodeType::ntElement) return child;
    return nullptr;
}

// Null removes the current root, and an element from another store is refused. The new element is
// detached from its parent. It is appended when there was no root; otherwise it takes the old
// root's slot, so comments and instructions before and after keep their order. The old root's
// subtree is then freed.
void TXMLDocument::SetDocumentElement(TXMLNode* element) {
    RequireActive(kSettingDocumentElement);
    TXMLNode* old = DocumentElement();
    if (element == old) return;
    if (!element) {
        documentNode_->RemoveChild(old);
        return;
    }
    if (element->NodeType() != TNodeType::ntElement || &TXMLNodeStore::Of(*element) != store_.get())
        throw EXMLDocError(std::string(kForeignDocumentElement));
    if (TXMLNode* parent = element->ParentNode()) parent->Detach(element);
    if (!old) {
        documentNode_->Attach(element);
        return;
    }
    // In the old one's place among the comments and instructions around it.
    TXMLNode::TChildBlock* children = documentNode_->Children();
    uint32_t* items = children->Items();
    *std::find(items, items + children->Count, TXMLNodeStore::NumberOf(*old)) =
        TXMLNodeStore::NumberOf(*element);
    // Both parent links are set by hand because the slot was swapped directly rather than through
    // Attach.
    element->parent_ = TXMLNodeStore::NumberOf(*documentNode_);
    old->parent_ = TXmlNodeBlocks::kNoNode;
    store_->FreeSubtree(old);
}

TXMLNode* TXMLDocument::CreateElement(std::string_view name) {
    RequireActive(kCreatingElement);
    // The name is checked before interning, so a bad name never enters the store; the new element
    // is not attached anywhere.
    if (!IsXmlName(name)) throw EXMLDocError(Format(kNotAnXmlName, {name, kNameOfElement}));
    return store_->NewNode(TNodeType::ntElement, store_->InternName(name));
}

// fileName_ is set only after the parse succeeds, so a failed load keeps the previous name.
void TXMLDocument::LoadFromFile(const std::string& fileName) {
    ParseFile(fileName);
    fileName_ = fileName;
}

void TXMLDocument::LoadFromPieces(const TBytePieces& pieces, const std::string& fileName) {
    ParsePieces(pieces, fileName);
    fileName_ = fileName;
}

// Byte and text loads leave fileName_ as it was.
void TXMLDocument::LoadFromBytes(std::string_view bytes, std::string_view sourceName) {
    ParseInto(bytes, sourceName, false);
}

void TXMLDocument::LoadFromXML(std::string_view text) {
    ParseInto(text, {}, true);
}

void TXMLDocument::SaveInPieces(const TBytePieceSink& put, const TXmlSpooled* spooled) const {
    RequireActive(kSaving);
    const TXmlCharset charset = XmlCharsetForEncoding(encoding_);
    std::string out;
    if (charset != TXmlCharset::Utf16LE) {
        WriteXmlDocument(*documentNode_, encoding_, indent_, charset, out, &put, spooled);
        return;
    }
    // Written as UTF-8 and turned into UTF-16 piece by piece: a piece ends between two nodes, so
    // never inside a character.
    put("\xFF\xFE");
    std::string bytes;
    const TBytePieceSink wide = [&](std::string_view piece) {
        bytes.clear();
        // Each UTF-16 unit is written low byte first.
        for (char16_t c : Utf8ToUtf16(piece)) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        put(bytes);
    };
    WriteXmlDocument(*documentNode_, encoding_, indent_, TXmlCharset::Utf8, out, &wide);
}

// Appends one node's markup at `depth` to `out` in the document's charset; documents encoded as
// UTF-16 are refused.
void TXMLDocument::AppendNodeBytes(const TXMLNode& node, size_t depth, std::string& out) const {
    RequireActive(kSaving);
    const TXmlCharset charset = XmlCharsetForEncoding(encoding_);
    if (charset == TXmlCharset::Utf16LE) throw EXMLDocError(std::string(kNodeInUtf16));
    WriteXmlNode(node, depth, indent_, charset, out);
}

// The whole document is collected in memory, in the same bytes a file save would write.
std::string TXMLDocument::SaveToBytes() const {
    std::string bytes;
    SaveInPieces([&](std::string_view piece) { bytes += piece; });
    return bytes;
}

// Always UTF-8 text, whatever encoding_ names, though encoding_ is still handed to the writer.
std::string TXMLDocument::SaveToXML() const {
    RequireActive(kSaving);
    std::string out;
    WriteXmlDocument(*documentNode_, encoding_, indent_, TXmlCharset::Utf8, out);
    return out;
}

// An empty argument saves to fileName_; saving under a new name does not change fileName_.
void TXMLDocument::SaveToFile(const std::string& fileName) {
    const std::string& target = fileName.empty() ? fileName_ : fileName;
    if (target.empty()) throw EXMLDocError(std::string(kSaveNeedsFileName));
    WriteFileBytesReplacing(target, [&](const TBytePieceSink& put) { SaveInPieces(put); });
}

}  // namespace tv
