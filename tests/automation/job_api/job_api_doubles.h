/*
 * Builds the fakes the job API runs against in tests, all writing into one TApiTrace that the test
 * reads back afterwards. TApiDoubles owns the trace and one instance of each double, each holding
 * a reference to that trace, and TDoubleClasses hands the double types to TJobApi::Over so the
 * bound rows call these classes instead of the real modules. A test sets Answers and Raising on
 * the trace before running a script, then compares Lines with what it expects. TMainDMDouble also
 * publishes its trace through a static pointer, because its static GetChunk has no instance to
 * reach it through.
 */
#pragma once
// Recording doubles of the data modules the job API is bound to: every operation writes one line
// with its arguments into a shared trace and answers what the test set (functions answer true, a
// list names its call). An operation named in `Raising` raises instead, with the text given.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/job_api_rows.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/string_list.h"

namespace tv::test {

// Shared record of every call. The maps use std::less<> so find can take a string_view name
// without building a string.
struct TApiTrace {
    std::vector<std::string> Lines;
    // Only Answer consults this map, so an entry for an operation that returns nothing has no
    // effect. A name set to false makes that function answer false.
    std::map<std::string, bool, std::less<>> Answers;         // a function's answer (default true)
    // Call checks this after the call's line is written, so an operation that raises still leaves
    // its line in Lines.
    std::map<std::string, std::string, std::less<>> Raising;  // operation -> the text it raises

    void Add(std::string line) { Lines.push_back(std::move(line)); }
    // Records the call and raises when the operation is to.
    void Call(std::string_view name, const std::string& args = "") {
        // The line is written first, so a test can see that the operation was reached even when it
        // then raises.
        Add(std::string(name) + "(" + args + ")");
        if (auto r = Raising.find(name); r != Raising.end()) throw Exception(r->second);
    }
    // Goes through Call, so a Raising entry takes precedence over any answer. When the name is not
    // found in Answers, the result is true.
    bool Answer(std::string_view name, const std::string& args = "") {
        Call(name, args);
        auto a = Answers.find(name);
        return a == Answers.end() || a->second;
    }
    // Returns a new list that the caller owns, holding one entry that names the call. For example,
    // List("GetChunk", "[k1,k2],1,50") holds "GetChunk [k1,k2],1,50", and with no arguments the
    // entry is just the name.
    std::unique_ptr<TStringList> List(std::string_view name, const std::string& args = "") {
        Call(name, args);
        auto list = std::make_unique<TStringList>();
        list->Add(args.empty() ? std::string(name) : std::string(name) + " " + args);
        return list;
    }
};

// Puts a comma before every part after the first one that left the text non-empty. A blank middle
// part still takes its place: {"f.xml", "", "0"} gives "f.xml,,0", which is how the tests expect
// an empty subfolder to appear.
inline std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const auto& p : parts) s += (s.empty() ? "" : ",") + p;
    return s;
}
// A null list prints as "nil" and an empty list as "[]", so the trace can tell the two apart. A
// list holding k1 and k2 prints as "[k1,k2]".
inline std::string Text(const TStrings* list) {
    // Appended: GCC 12 at -O3 took a text put before a temporary string for a copy of impossible size.
    return list ? std::string("[").append(list->CommaText()).append("]") : "nil";
}
// Lower case, to match the expected trace lines such as "setCancelling(true)".
inline std::string Str(bool b) {
    return b ? "true" : "false";
}

// Records each form operation with no side effects. GetErrorCount always reports 3, which is the
// value the test prints back.
class TMainFormDouble {
public:
    explicit TMainFormDouble(TApiTrace& t) : t_(t) {}
    void InitiateImport() { t_.Call("InitiateImport"); }
    void FinalizeImport() { t_.Call("FinalizeImport"); }
    void GFXSetFileName(std::string_view fileName) { t_.Call("GFXSetFileName", std::string(fileName)); }
    void GFXCloseSection() { t_.Call("GFXCloseSection"); }
    // Marked const, but it can still record, because t_ is a reference and the trace is a
    // different object.
    int GetErrorCount() const {
        t_.Call("GetErrorCount");
        return 3;
    }

private:
    TApiTrace& t_;
};

class TMainDMDouble {
public:
    // The most recently constructed instance owns the static pointer. Destroying any instance sets
    // it to null, so GetChunk only works while a TMainDMDouble is alive.
    explicit TMainDMDouble(TApiTrace& t) : fTrace(t) { gTrace = &t; }
    ~TMainDMDouble() { gTrace = nullptr; }

    std::unique_ptr<TStringList> getCommandLineSelection(int registry) const {
        return fTrace.List("getCommandLineSelection", std::to_string(registry));
    }
    void ArchiveCompleteFile(const std::string& f, const std::string& sub, int flag, bool overwrite) {
        fTrace.Call("ArchiveCompleteFile", Join({f, sub, std::to_string(flag), Str(overwrite)}));
    }
    void ArchiveFailedFile(const std::string& f, const std::string& sub, int flag) {
        fTrace.Call("ArchiveFailedFile", Join({f, sub, std::to_string(flag)}));
    }
    // With no answer set, this reports that a cancel is in progress. The test sets "getCancelling"
    // to false so that its result can be told apart from the others.
    bool getCancelling() const { return fTrace.Answer("getCancelling"); }
    void setCancelling(bool cancel) { fTrace.Call("setCancelling", Str(cancel)); }
    void RunProgram(const std::string& program, const std::string& parameters, const std::string& directory) {
        fTrace.Call("RunProgram", Join({program, parameters, directory}));
    }
    void CleanUpXFormed(int flag) { fTrace.Call("CleanUpXFormed", std::to_string(flag)); }
    std::unique_ptr<TStringList> GetExtraParams() const { return fTrace.List("GetExtraParams"); }
    // Returns the default moved forward by a day and a half, so a script can tell the result came
    // from this method: a default of 45292 comes back as 45293.5. The default is written with six
    // decimals, as std::to_string prints a double.
    TDateTime GetTimestampByName(std::string_view name, TDateTime defValue) const {
        fTrace.Call("GetTimestampByName", Join({std::string(name), std::to_string(defValue)}));
        return defValue + 1.5;
    }
    void SaveTimestampByName(std::string_view name, TDateTime value) {
        fTrace.Call("SaveTimestampByName", Join({std::string(name), std::to_string(value)}));
    }
    // Static, so it records through gTrace rather than through fTrace. The source is written as
    // text, and the entry in the returned list repeats all three arguments.
    static std::unique_ptr<TStringList> GetChunk(const TStrings& source, int chunkno, int size) {
        return gTrace->List("GetChunk", Join({Text(&source), std::to_string(chunkno), std::to_string(size)}));
    }

private:
    TApiTrace& fTrace;
    // Set and cleared only by the constructor and destructor above.
    static inline TApiTrace* gTrace = nullptr;  // what the static GetChunk records into
};

// The import module's operations: each check and import answers as its name is set in Answers.
class TDMImportDouble {
public:
    explicit TDMImportDouble(TApiTrace& t) : t_(t) {}
    // Appends two fixed names to whatever the list already holds and does not clear it. The list's
    // earlier contents do not appear in the trace line.
    void FindFiles(const std::string& mask, TStrings& files, int side, const std::string& directory) {
        t_.Call("FindFiles", Join({mask, std::to_string(side), directory}));
        files.Add("a.xml");
        files.Add("b.xml");
    }
    // The answer is looked up by the operation's name, not by the file name, so every file gets
    // the same answer.
    bool LoadXML(const std::string& fileName) { return t_.Answer("LoadXML", fileName); }
    void AddImportedItem(std::string_view s) { t_.Call("AddImportedItem", std::string(s)); }
    void clearImportedItems(std::string_view s) { t_.Call("clearImportedItems", std::string(s)); }
    std::unique_ptr<TStringList> getImportedItems() const { return t_.List("getImportedItems"); }
    // The flag is written as an integer, so a script passing True shows up as
    // "ImportPurchasePrices2(1)".
    bool ImportPurchasePrices2(int ignorefailures) {
        return t_.Answer("ImportPurchasePrices2", std::to_string(ignorefailures));
    }

// The macro's argument is used both as the method name and as the trace and answer key, so they
// always match.
#define TV_DOUBLE_ANSWER(Name)   \
    bool Name() {                \
        return t_.Answer(#Name); \
    }
    TV_DOUBLE_ANSWER(CheckCustomers)
    TV_DOUBLE_ANSWER(CheckSuppliers)
    TV_DOUBLE_ANSWER(CheckArticles)
    TV_DOUBLE_ANSWER(CheckContacts)
    TV_DOUBLE_ANSWER(CheckProjects)
    TV_DOUBLE_ANSWER(CheckBest)
    TV_DOUBLE_ANSWER(CheckManualDeliveryIn)
    TV_DOUBLE_ANSWER(CheckManualDeliveryOut)
    TV_DOUBLE_ANSWER(CheckOrders)
    TV_DOUBLE_ANSWER(CheckOffers)
    TV_DOUBLE_ANSWER(CheckInvoices)
    TV_DOUBLE_ANSWER(CheckAgreements)
    TV_DOUBLE_ANSWER(CheckSalesPrices)
    TV_DOUBLE_ANSWER(CheckPurchasePrices)
    TV_DOUBLE_ANSWER(CheckCustomerPayments)
    TV_DOUBLE_ANSWER(CheckDeliveryNotes)
    TV_DOUBLE_ANSWER(CheckSupplierInvoices)
    TV_DOUBLE_ANSWER(ImportBest)
    TV_DOUBLE_ANSWER(ImportSupplierInvoices)
    TV_DOUBLE_ANSWER(ImportDeliveryNotes)
    TV_DOUBLE_ANSWER(ImportManualDeliveryIn)
    TV_DOUBLE_ANSWER(ImportManualDeliveryOut)
    TV_DOUBLE_ANSWER(ImportCustomers)
    TV_DOUBLE_ANSWER(ImportSuppliers)
    TV_DOUBLE_ANSWER(ImportArticles)
    TV_DOUBLE_ANSWER(ImportAuxillary)
    TV_DOUBLE_ANSWER(ImportContacts)
    TV_DOUBLE_ANSWER(ImportProjects)
    TV_DOUBLE_ANSWER(ImportOrders)
    TV_DOUBLE_ANSWER(ImportOffers)
    TV_DOUBLE_ANSWER(ImportInvoices)
    TV_DOUBLE_ANSWER(ImportAgreements)
    TV_DOUBLE_ANSWER(ImportCustomerPayments)
    TV_DOUBLE_ANSWER(ImportSalesPrices)
    TV_DOUBLE_ANSWER(ImportPurchasePrices)
    TV_DOUBLE_ANSWER(TID_CheckCustomers)
    TV_DOUBLE_ANSWER(TID_ImportCustomers)
    TV_DOUBLE_ANSWER(CustomImportOrderAvstamning)
#undef TV_DOUBLE_ANSWER

private:
    // The reference is fixed for the double's lifetime, so the trace must outlive it; TApiDoubles
    // makes sure of this through member order.
    TApiTrace& t_;
};

class TDMExportDouble {
public:
    explicit TDMExportDouble(TApiTrace& t) : t_(t) {}
    // All three overloads record under the same name and differ only in how many arguments the
    // line has. This is how a test tells apart the script's ExportArticlesFromList,
    // ExportArticlesFromList2 and ExportArticlesFromList3.
    void ExportArticlesFromList(const TStrings* items) { t_.Call("ExportArticlesFromList", Text(items)); }
    void ExportArticlesFromList(const TStrings* items, const TStrings* pricelists, int quantity,
                                int supplier) {
        t_.Call("ExportArticlesFromList",
                Join({Text(items), Text(pricelists), std::to_string(quantity), std::to_string(supplier)}));
    }
    void ExportArticlesFromList(const TStrings* items, const TStrings* pricelists, int quantity, int supplier,
                                int translations) {
        t_.Call("ExportArticlesFromList", Join({Text(items), Text(pricelists), std::to_string(quantity),
                                                std::to_string(supplier), std::to_string(translations)}));
    }
    // The trace shows the list as it was passed in, before "D1" is appended, so a list holding q
    // gives "GetDocumentsBySQL([q],select 1)" and then holds q,D1.
    void GetDocumentsBySQL(TStrings& items, const std::string& query) {
        t_.Call("GetDocumentsBySQL", Join({Text(&items), query}));
        items.Add("D1");
    }
    void ExportAccountPlan(const std::string& year) { t_.Call("ExportAccountPlan", year); }
    void ExportSQL(const std::string& name, const std::string& fileName) {
        t_.Call("ExportSQL", Join({name, fileName}));
    }
    void ExportSQLFromList(const std::string& name, const std::string& fileName, const TStrings* items) {
        t_.Call("ExportSQLFromList", Join({name, fileName, Text(items)}));
    }
    // The newest change time the last look-up saw.
    TDateTime GetLastTimeStamp() const {
        t_.Call("GetLastTimeStamp");
        // A fixed value whose fraction of a day is 0.75; the test checks that a script receives it
        // unchanged.
        return 45292.75;
    }

// Defines an export operation with no parameters that only records its own name.
#define TV_DOUBLE_EXPORT(Name) \
    void Name() {              \
        t_.Call(#Name);        \
    }
// Defines an export from a key list, which records the list through Text so that a nil list shows
// as "nil".
#define TV_DOUBLE_EXPORT_LIST(Name)    \
    void Name(const TStrings* items) { \
        t_.Call(#Name, Text(items));   \
    }
    TV_DOUBLE_EXPORT(ExportArticles)
    TV_DOUBLE_EXPORT(ExportCustomers)
    TV_DOUBLE_EXPORT_LIST(ExportCustomersFromList)
    TV_DOUBLE_EXPORT(ExportContacts)
    TV_DOUBLE_EXPORT(ExportSuppliers)
    TV_DOUBLE_EXPORT(ExportBest)
    TV_DOUBLE_EXPORT_LIST(ExportBestFromList)
    TV_DOUBLE_EXPORT(ExportOrders)
    TV_DOUBLE_EXPORT_LIST(ExportOrdersFromList)
    TV_DOUBLE_EXPORT(ExportOffers)
    TV_DOUBLE_EXPORT_LIST(ExportOffersFromList)
    TV_DOUBLE_EXPORT(ExportInvoices)
    TV_DOUBLE_EXPORT_LIST(ExportInvoicesFromList)
    TV_DOUBLE_EXPORT(ExportSupplierInvoices)
    TV_DOUBLE_EXPORT_LIST(ExportSupplierInvoicesFromList)
    TV_DOUBLE_EXPORT(ExportPriceLists)

// A change look-up appends one key named after it to the list it is given.
#define TV_DOUBLE_LOOKUP(Name)                                                  \
    void Name(TStrings& items, TDateTime startfrom, const std::string& query) { \
        t_.Call(#Name, Join({Text(&items), std::to_string(startfrom), query})); \
        items.Add(#Name);                                                       \
    }
    TV_DOUBLE_LOOKUP(GetArticlesByTimeStamp)
    TV_DOUBLE_LOOKUP(GetCustomersByTimeStamp)
    TV_DOUBLE_LOOKUP(GetOrdersByTimeStamp)
    TV_DOUBLE_LOOKUP(GetInvoicesByTimeStamp)
    TV_DOUBLE_LOOKUP(GetSupplierInvoicesByTimeStamp)
#undef TV_DOUBLE_EXPORT
#undef TV_DOUBLE_EXPORT_LIST
#undef TV_DOUBLE_LOOKUP

private:
    // Every operation of this double records through this one reference.
    TApiTrace& t_;
};

class TDMPluginsDouble {
public:
    // Records the rule name only; no rule is run.
    explicit TDMPluginsDouble(TApiTrace& t) : t_(t) {}
    void RunRule(const std::string& rulename) { t_.Call("RunRule", rulename); }

private:
    TApiTrace& t_;
};

// A bundle of types passed as the template argument of TJobApi::Over and TJobApiRows, so the rows
// bind against the doubles through these aliases.
struct TDoubleClasses {
    using MainForm = TMainFormDouble;
    using MainDM = TMainDMDouble;
    using DMImport = TDMImportDouble;
    using DMExport = TDMExportDouble;
    using DMPlugins = TDMPluginsDouble;
};

// The five doubles over one trace.
struct TApiDoubles {
    // Declared first: members are initialised in declaration order, so the trace already exists
    // when each double below stores a reference to it.
    TApiTrace Trace;
    TMainFormDouble Form{Trace};
    // Constructing this member also sets the static trace pointer that GetChunk uses.
    TMainDMDouble DM{Trace};
    TDMImportDouble Import{Trace};
    TDMExportDouble Export{Trace};
    TDMPluginsDouble Plugins{Trace};

    // The job API bound to the doubles.
    TJobApi Api() { return TJobApi::Over<TDoubleClasses>(&Form, &DM, &Import, &Export, &Plugins); }
};

}  // namespace tv::test
