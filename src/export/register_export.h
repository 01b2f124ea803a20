#pragma once
// The register exports of the central data module: customers (with their includes), suppliers,
// contacts, and the chart of accounts with profit centres and projects of one accounting year.
// Each writes the whole selection into one file or one file per record, as its settings say, and
// raises its failures to the export facade.

#include <memory>
#include <string>
#include <string_view>

#include "export/export_module.h"
#include "export/price_list_export.h"

namespace tv {

inline constexpr std::string_view kExportingCustomersCount = "Exporterar kunder %d";
inline constexpr std::string_view kExportingContactsCount = "Exporterar kontakter %d";
inline constexpr std::string_view kCustomerNotFound = "Kunde inte hitta kund: ";
inline constexpr std::string_view kContactNotFound = "Kunde inte hitta kontakt med id: ";
inline constexpr std::string_view kNoAccountingYearToday = "Inget bokföringsår för dagens datum";

class TRegisterExport {
public:
    // `priceLists` writes the customer price lists a customer file includes.
    TRegisterExport(TExportModule& module, TPriceListExport& priceLists)
        : fModule(module), fPriceLists(priceLists) {}

    void ExportCustomers(TDataSet& selection);
    void ExportSuppliers(TDataSet& selection);
    void ExportContacts(TDataSet& selection);
    // A year id, or empty for the year of today's date.
    void ExportAccountPlan(const std::string& year);

    // The record the customer (contact) dataset stands on, into the container.
    void writeCustomerNode(TXMLNode& container);
    void writeContactNode(TXMLNode& container);

    // The customer price lists of the codes the customer export collected, with their articles
    // collected in the article selection; `askForMetaData` 1 asks for each list's extra data.
    void writeCustomerPriceLists(int askForMetaData);

private:
    // The customers of the selection's rows, each found by its key; the customers a walk of the
    // register selected, each read as the walk reaches it (one file only).
    static void FindCustomer(TAdkDataSet& customers, const std::string& number);
    void WriteSelectedCustomers(TDataSet& selection, const TDataSet& prefs, int mode);
    void WriteWalkedCustomers(const std::shared_ptr<const TKeyList>& walked);
    void WriteCustomerIncludes(const TDataSet& prefs);
    void WriteCompanyInformation();

    TExportModule& fModule;
    TPriceListExport& fPriceLists;
};

}  // namespace tv
