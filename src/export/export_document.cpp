/*
 * Builds, spools and saves the export document: Activate readies it, createDefaultNodes or
 * createCustomXmlDocument makes a fresh root and records the container references, SpoolRecords
 * moves a container's finished records out of the tree into that container's spool as bytes, and
 * Content serializes the tree while SpoolOf lets the serializer put each container's spooled bytes
 * before the records it still holds. clearDefaultNodes resets the references and spools, and
 * NewRoot, ClearRoot and Deactivate all run it.
 */
#include "export/export_document.h"

#include "export/export_messages.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// The reference that holds each container while a document is built, in container order.
using TNodeField = TXMLNode* TExportDocument::*;
// Index i here, in kContainerNames and in TExportContainer must be the same container, e.g.
// ecOrders (4) is "orders" and NodeOrders; a shifted entry would file records under the wrong
// container.
constexpr std::array<TNodeField, kContainerNames.size()> kContainerFields = {
    &TExportDocument::NodeFTGInfo,        &TExportDocument::NodeArticles,
    &TExportDocument::NodeCustomers,      &TExportDocument::NodeSuppliers,
    &TExportDocument::NodeOrders,         &TExportDocument::NodeBest,
    &TExportDocument::NodeInvoices,       &TExportDocument::NodeSupplierInvoices,
    &TExportDocument::NodePriceLists,     &TExportDocument::NodeParcelArticles,
    &TExportDocument::NodePurchasePrices, &TExportDocument::NodeOffers,
    &TExportDocument::NodeAccounting,     &TExportDocument::NodeProfitCentres,
    &TExportDocument::NodeProjects,       &TExportDocument::NodeContacts,
};

}  // namespace

void TExportDocument::Activate() {
    fDoc.SetActive(true);
    fDoc.SetEncoding(kExportEncoding);
}

void TExportDocument::Deactivate() {
    clearDefaultNodes();
    fDoc.SetActive(false);
}

TXMLNode* TExportDocument::NewRoot() {
    TXMLNode* root = fDoc.CreateElement(kRootElement);
    fDoc.SetDocumentElement(root);
    clearDefaultNodes();
    return root;
}

void TExportDocument::createDefaultNodes() {
    TXMLNode* root = NewRoot();
    for (size_t i = 0; i < kContainerNames.size(); ++i)
        this->*kContainerFields[i] = root->AddChild(kContainerNames[i]);
}

void TExportDocument::createCustomXmlDocument() {
    TXMLNode* root = NewRoot();
    NodeCustom = root->AddChild(kCustomElement);
}

void TExportDocument::clearDefaultNodes() {
    // Every reference is forgotten, not only those the skeleton sets: the nodes of the previous
    // document are gone.
    for (TNodeField field : kContainerFields) this->*field = nullptr;
    // Emptying the spools keeps bytes of the previous document's records out of the next one
    // saved.
    for (TSpoolFile& spool : fSpools) spool.Clear();
    NodeCustom = nullptr;
    NodeNestedKolli = nullptr;
}

void TExportDocument::ClearRoot() {
    if (TXMLNode* root = fDoc.DocumentElement()) root->ClearChildNodes();
    clearDefaultNodes();
}

void TExportDocument::SpoolRecords(TXMLNode& container, size_t atLeast) {
    // With atLeast 50, a container holding 49 records is left alone; at 50 all 50 are spooled at
    // once.
    if (container.ChildCount() < atLeast) return;
    // Documents whose encoding maps to UTF-16LE are never spooled, so their records stay in the
    // tree.
    if (XmlCharsetForEncoding(fDoc.Encoding()) == TXmlCharset::Utf16LE) return;
    for (size_t i = 0; i < kContainerFields.size(); ++i) {
        // Only a container of the skeleton has a spool; any other node passes through untouched.
        if (this->*kContainerFields[i] != &container) continue;
        // The document element, its containers, their records: a record stands two levels below.
        fRecordBytes.clear();
        for (const TXMLNode* record : container.ChildNodes()) fDoc.AppendNodeBytes(*record, 2, fRecordBytes);
        fSpools[i].Append(fRecordBytes);
        container.ClearChildNodes();
        return;
    }
}

const TSpoolFile* TExportDocument::SpoolOf(const TXMLNode& element) const {
    for (size_t i = 0; i < kContainerFields.size(); ++i)
        if (this->*kContainerFields[i] == &element) return &fSpools[i];
    return nullptr;
}

TBytePieces TExportDocument::Content() const {
    return [this](const TBytePieceSink& put) {
        // SpoolOf gives null for every element but a container, so those are serialized from the
        // tree alone.
        const TXmlSpooled spooled = [this](const TXMLNode& element) { return SpoolOf(element); };
        fDoc.SaveInPieces(put, &spooled);
    };
}

void TExportDocument::Save(const std::string& fileName) {
    const std::string folder = ExtractFilePath(fileName);
    // A bare file name gives an empty folder, and no directory is created.
    if (!folder.empty()) ForceDirectories(folder);
    SaveNewFile(fileName);
}

void TExportDocument::SaveNewFile(const std::string& fileName) {
    WriteFileBytesReplacing(fileName, Content(), TReplaceSync::ToDisk, TTargetRule::NewFileOnly);
}

TXMLNode& TExportDocument::Container(TExportContainer container) const {
    TXMLNode* node = this->*kContainerFields[container];
    // Raised when the reference is null: before createDefaultNodes, after clearing, or under the
    // custom skeleton.
    if (!node) throw EXMLDocError(Format(kNoContainer, {kContainerNames[container]}));
    return *node;
}

}  // namespace tv
