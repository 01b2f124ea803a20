// The chart-of-accounts export of the register exports: the accounts and profit centres of one
// accounting year and every project, with the year's period on the "accounts" container.

#include "core/app_logger.h"
#include "export/export_text.h"
#include "export/kit_reads.h"
#include "export/register_export.h"
#include "platform/data/field.h"
#include "platform/rtl/date_format.h"

namespace tv {
namespace {

// Leaves the year's datasets as a run found them, whatever happened in it: the accounts and the
// profit centres closed without their filter, the projects without theirs, and closed when the run
// opened them.
class TYearDataSets {
public:
    // Keeps references only. ExportAccountPlan declares it after the TExportRun, so it is
    // destroyed first and the datasets are reset before the run object ends.
    TYearDataSets(TAdkDataSet& accounts, TAdkDataSet& centres, TAdkDataSet& projects)
        : accounts_(accounts), centres_(centres), projects_(projects) {}
    ~TYearDataSets() {
        // A failure here is logged, not thrown: the destructor may run while an exception from the
        // export is already unwinding, and a second throw would end the program.
        try {
            for (TAdkDataSet* data : {&centres_, &accounts_}) {
                data->Close();
                data->SetFiltered(false);
                data->SetFilter("");
            }
            projects_.SetFiltered(false);
            projects_.SetFilter("");
            // Only a projects dataset this guard opened is closed; one that was already active
            // when the run began stays open with its filter cleared.
            if (projectsOpened_) projects_.Close();
        } catch (const std::exception& e) {
            AppLogger().LogError("ExportAccountPlan", e);
        }
    }
    void OpenProjects() {
        if (projects_.Active()) return;
        projects_.MakeOpen();
        projectsOpened_ = true;
    }

private:
    TAdkDataSet& accounts_;
    TAdkDataSet& centres_;
    TAdkDataSet& projects_;
    bool projectsOpened_ = false;
};

}  // namespace

// A named year that no record matches still exports: yearId keeps the trimmed name for the filter,
// and both dates stay at the current time.
void TRegisterExport::ExportAccountPlan(const std::string& year) {
    TAdkDataSet& years = fModule.KitDataSet(&TExportDataSets::ADKBokfAar);
    TAdkDataSet& accounts = fModule.KitDataSet(&TExportDataSets::ADKKonto);
    TAdkDataSet& centres = fModule.KitDataSet(&TExportDataSets::ADKProfitCentres);
    TAdkDataSet& projects = fModule.KitDataSet(&TExportDataSets::ADKProjekt);
    TExportRun run(fModule);
    TYearDataSets cleanup(accounts, centres, projects);
    fModule.createDefaultNodes();
    const TDateTime now = fModule.CurrentTime();
    TDateTime from = now, to = now;
    FetchAllRecords(years);

    std::string yearId = Trim(year);
    bool found = false;
    for (years.First(); !years.Eof() && !found; years.Next()) {
        const TDateTime start = years.FieldByAdkIndex(1).AsDateTime(),
                        end = years.FieldByAdkIndex(2).AsDateTime();
        // A blank year picks the first year whose start and end lie strictly on either side of
        // now; a named year must equal field 0 exactly, untrimmed.
        found = yearId.empty() ? start < now && end > now : years.FieldByAdkIndex(0).AsString() == year;
        if (found) {
            yearId = years.FieldByAdkIndex(0).AsString();
            from = start;
            to = end;
        }
    }
    // Only a blank year with no current accounting year reports an error and stops, before any
    // filter is set or any document is saved.
    if (!found && TrimView(year).empty()) {
        fModule.Events().reportError(kNoAccountingYearToday, elError);
        return;
    }

    FetchAllRecords(accounts);
    FetchAllRecords(centres);
    for (TAdkDataSet* data : {&accounts, &centres}) {
        data->SetFilter(EqualsFilter("aar_id", yearId));
        data->SetFiltered(true);
    }
    // Projects are not filtered by year: the dataset is emptied and fetched whole.
    cleanup.OpenProjects();
    projects.EmptyDataSet();
    projects.FetchAllNow(false);

    TExportDocument& doc = fModule.Document();
    doc.NodeAccounting->SetAttribute("DateFrom", DateToStr(from, years.FormatSettings()));
    doc.NodeAccounting->SetAttribute("DateTo", DateToStr(to, years.FormatSettings()));
    struct Kind {
        TAdkDataSet& data;
        TXMLNode& container;
        const char* table;
    };
    for (const Kind& kind :
         {Kind{accounts, *doc.NodeAccounting, "atKonto"}, Kind{centres, *doc.NodeProfitCentres, "atResEnh"},
          Kind{projects, *doc.NodeProjects, "atProjekt"}}) {
        // Each record becomes a child of its container, named by its table, with kit field 1 as
        // its key.
        for (kind.data.First(); !kind.data.Eof(); kind.data.Next()) {
            TXMLNode* record = kind.container.AddChild(kind.table);
            record->SetAttribute("key", kind.data.FieldByAdkIndex(1).AsString());
            fModule.Nodes().AddMappedFields(*record, kind.table, kind.data, TRefusedValue::StripAndLogReads);
        }
    }
    // The file is saved only after all three kinds are written.
    fModule.SaveDocument(fModule.generateAccountingYearFile());
}

}  // namespace tv
