#include "export/export_document.h"

#include "platform/rtl/files.h"

#include <sys/stat.h>

namespace tv {
namespace {

// The reference that holds each container while a document is built, in container order.
using TNodeField = TXMLNode* TExportDocument::*;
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
    doc_.SetActive(true);
    doc_.SetEncoding(kExportEncoding);
}

void TExportDocument::Deactivate() {
    clearDefaultNodes();
    doc_.SetActive(false);
    files_.reset();
    foldersSaved_.clear();
}

TXMLNode* TExportDocument::NewRoot() {
    TXMLNode* root = doc_.CreateElement(kRootElement);
    doc_.SetDocumentElement(root);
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
    NodeCustom = nullptr;
    NodeNestedKolli = nullptr;
}

void TExportDocument::ClearRoot() {
    if (TXMLNode* root = doc_.DocumentElement()) root->ClearChildNodes();
    clearDefaultNodes();
}

void TExportDocument::Save(const std::string& fileName, TFileReplaceGroup::TSettle settle) {
    const std::string folder = ExtractFilePath(fileName);
    if (!folder.empty()) ForceDirectories(folder);
    // Written out as it is serialized: a document of many records is never held whole as bytes.
    const TBytePieces pieces = [&](const TBytePieceSink& put) { doc_.SaveInPieces(put); };
    if (files_) {
        files_->Write(fileName, pieces, std::move(settle), TTargetRule::NewFileOnly);
        return;
    }
    SaveNewFile(fileName);
    if (settle) settle(true);
}

void TExportDocument::SaveNewFile(const std::string& fileName) {
    WriteFileBytesReplacing(
        fileName, [&](const TBytePieceSink& put) { doc_.SaveInPieces(put); }, TReplaceSync::ToDisk,
        TTargetRule::NewFileOnly);
}

bool TExportDocument::NameTaken(const std::string& fileName) const {
    if (files_ && files_->Pending(fileName)) return true;
    struct stat st;
    return ::lstat(fileName.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
}

bool TExportDocument::FirstSaveInto(const std::string& folder) {
    return foldersSaved_.insert(folder).second;
}

void TExportDocument::GroupFiles() {
    if (!files_) files_ = std::make_unique<TFileReplaceGroup>();
}

void TExportDocument::SaveFiles() {
    if (files_) files_->Commit();
}

TXMLNode& TExportDocument::Container(TExportContainer container) const {
    TXMLNode* node = this->*kContainerFields[container];
    if (!node)
        throw EXMLDocError("The export document has no container \"" +
                           std::string(kContainerNames[container]) + "\"");
    return *node;
}

}  // namespace tv
