// The partner's file is the import's main attack surface: any bytes, loaded as an interchange
// file, checked and imported by every kind into a company of the kit stand-in in a temporary
// folder, end in results and reported errors, never a crash or a sanitizer report. The company
// lives across inputs, so later inputs meet what earlier ones wrote.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "import/import_sleeper.h"
#include "tests/import/import_world.h"

namespace {

using namespace tv;

// No pauses while fuzzing.
class NoSleep : public IImportSleeper {
public:
    void Sleep(int) override {}
    void ProcessMessages() override {}
};

using TImportOperation = bool (TDMImport::*)();
// Every check, then every import, in the order the default import job runs them.
constexpr TImportOperation kOperations[] = {
    &TDMImport::CheckCustomers,
    &TDMImport::CheckSuppliers,
    &TDMImport::CheckArticles,
    &TDMImport::CheckContacts,
    &TDMImport::CheckProjects,
    &TDMImport::CheckOrders,
    &TDMImport::CheckOffers,
    &TDMImport::CheckInvoices,
    &TDMImport::CheckAgreements,
    &TDMImport::CheckCustomerPayments,
    &TDMImport::CheckBest,
    &TDMImport::CheckSupplierInvoices,
    &TDMImport::CheckDeliveryNotes,
    &TDMImport::CheckManualDeliveryIn,
    &TDMImport::CheckManualDeliveryOut,
    &TDMImport::CheckSalesPrices,
    &TDMImport::CheckPurchasePrices,
    &TDMImport::CheckAuxillary,
    &TDMImport::ImportCustomers,
    &TDMImport::ImportSuppliers,
    &TDMImport::ImportArticles,
    &TDMImport::ImportAuxillary,
    &TDMImport::ImportContacts,
    &TDMImport::ImportProjects,
    &TDMImport::ImportSalesPrices,
    &TDMImport::ImportPurchasePrices,
    &TDMImport::ImportOrders,
    &TDMImport::ImportOffers,
    &TDMImport::ImportInvoices,
    &TDMImport::ImportAgreements,
    &TDMImport::ImportCustomerPayments,
    &TDMImport::ImportBest,
    &TDMImport::ImportSupplierInvoices,
    &TDMImport::ImportDeliveryNotes,
    &TDMImport::ImportManualDeliveryIn,
    &TDMImport::ImportManualDeliveryOut,
};

// The world lives until the process ends and is never destroyed (the fuzzer ends the process with
// exit(), when the kit's own state may already be gone); only its temporary folder is removed then,
// so that every run does not leave a company behind.
std::string worldFolder;

void RemoveWorldFolder() {
    std::error_code ignored;  // nothing is left to report to at exit
    std::filesystem::remove_all(worldFolder, ignored);
}

test::TImportWorld& World() {
    static NoSleep noSleep;
    static test::TImportWorld* world = [] {
        auto* w = new test::TImportWorld({"import/company.sql"});
        worldFolder = w->Dir().Root();
        std::atexit(RemoveWorldFolder);
        w->Context().Sleeper = &noSleep;
        w->Open();
        return w;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::TImportWorld& world = World();
    const std::string file =
        world.WriteFile("in/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    TDMImport& import = world.Import();
    if (!import.LoadXML(file)) return 0;
    for (TImportOperation operation : kOperations) {
        try {
            (import.*operation)();
        } catch (const std::exception&) {
            // The checks that let their errors reach the script.
        }
    }
    world.Events().Clear();
    return 0;
}
