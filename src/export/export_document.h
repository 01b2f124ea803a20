#pragma once
// The export document that every export run fills: the interchange skeleton (the root "quorvel" and
// its sixteen containers in their fixed order) or the SQL result skeleton, the references to the
// containers while a document is built, and the run's activate, save and deactivate steps.

#include <array>
#include <string>
#include <string_view>

#include "platform/rtl/spool_file.h"
#include "platform/rtl/text_file.h"
#include "platform/xml/xml_document.h"

namespace tv {

inline constexpr std::string_view kExportEncoding = "ISO-8859-1";
inline constexpr std::string_view kRootElement = "quorvel";
inline constexpr std::string_view kCustomElement = "custom";

// The containers of the interchange document, in document order.
enum TExportContainer : int {
    ecCompanyData,
    ecArticles,
    ecCustomers,
    ecSuppliers,
    ecOrders,
    ecBests,
    ecInvoices,
    ecSupplierInvoices,
    ecPriceLists,
    ecParcels,
    ecPurchasePrices,
    ecOffers,
    ecAccounts,
    ecProfitCentres,
    ecProjects,
    ecContacts,
};
inline constexpr std::array<std::string_view, 16> kContainerNames = {
    "companydata", "articles",         "customers",  "suppliers", "orders",         "bests",
    "invoices",    "supplierinvoices", "pricelists", "parcels",   "purchaseprices", "offers",
    "accounts",    "profitcentres",    "projects",   "contacts",
};

class TExportDocument {
public:
    // `document` is the central data module's export document, shared by every export.
    explicit TExportDocument(TXMLDocument& document) : fDoc(document) {}

    TXMLDocument& XMLDocument1() const { return fDoc; }

    // Makes the document active and empty, with the encoding "ISO-8859-1".
    void Activate();
    // Discards the content and every container reference.
    void Deactivate();

    // Makes a new "quorvel" the document element and appends the sixteen containers to it.
    void createDefaultNodes();
    // Makes a new "quorvel" the document element with the one child "custom".
    void createCustomXmlDocument();
    // Forgets the container references of the previous document.
    void clearDefaultNodes();
    // Empties the document element; a run that writes one file per record does so before each.
    void ClearRoot();

    // Writes the records `container` (a container of the skeleton) holds now to its spool and
    // takes them out of the tree, so that a run writing many records into one file holds one
    // record at a time; the document's bytes stay the same. Records are only ever added after the
    // spooled ones: nothing reads or changes a spooled record. A document saved as UTF-16 keeps its
    // records in the tree. With `atLeast`, the records wait in the tree until that many do: the
    // serializer then writes a run of records together (its code stays in the processor's cache),
    // and the records left are written to the file after the spooled ones all the same.
    void SpoolRecords(TXMLNode& container, size_t atLeast = 1);

    // The document's bytes, handed over in pieces as they are serialized: a document of many
    // records is never held whole as bytes.
    TBytePieces Content() const;
    // Creates the file's folder with its missing parents and saves the document as a new file under
    // that name at once: a symbolic link standing there is replaced, never followed, and a file
    // standing there is never replaced (an error).
    void Save(const std::string& fileName);
    // The same in a folder that must exist already (the query export makes none).
    void SaveNewFile(const std::string& fileName);

    TXMLNode& Container(TExportContainer container) const;

    // The containers while a skeleton is built; null before and after.
    TXMLNode* NodeFTGInfo = nullptr;
    TXMLNode* NodeArticles = nullptr;
    TXMLNode* NodeCustomers = nullptr;
    TXMLNode* NodeSuppliers = nullptr;
    TXMLNode* NodeOrders = nullptr;
    TXMLNode* NodeBest = nullptr;
    TXMLNode* NodeInvoices = nullptr;
    TXMLNode* NodeSupplierInvoices = nullptr;
    TXMLNode* NodePriceLists = nullptr;
    TXMLNode* NodeParcelArticles = nullptr;
    TXMLNode* NodePurchasePrices = nullptr;
    TXMLNode* NodeOffers = nullptr;
    TXMLNode* NodeAccounting = nullptr;
    TXMLNode* NodeProfitCentres = nullptr;
    TXMLNode* NodeProjects = nullptr;
    TXMLNode* NodeContacts = nullptr;
    TXMLNode* NodeCustom = nullptr;
    TXMLNode* NodeNestedKolli = nullptr;

private:
    TXMLNode* NewRoot();
    const TSpoolFile* SpoolOf(const TXMLNode& element) const;

    TXMLDocument& fDoc;
    // Per container, the bytes of its records written before those it holds.
    std::array<TSpoolFile, kContainerNames.size()> fSpools;
    std::string fRecordBytes;
};

}  // namespace tv
