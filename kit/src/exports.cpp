// The kit's exports: plain C names, one error record per call. Every export validates its handles
// and pointers, takes the kit's lock and turns any failure inside into an error code; only a
// fault-injection rule with a message throws out of it, on purpose.

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "catalogue.h"
#include "dates.h"
#include "errors.h"
#include "kit/adk_abi.h"
#include "kit_state.h"
#include "kit_text.h"

// C linkage and default visibility give every export an unmangled name that the binder can look up
// in the library.
#define ADK_EXPORT extern "C" __attribute__((visibility("default")))

namespace tv::kit {

// Runs when the static state is destroyed. The company is reset first, which ends holding as
// closing does, and only then is the log file closed.
KitState::~KitState() {
    company.reset();
    if (log) std::fclose(log);
}

// One process-wide state, made on first use. Every export reaches the company, the handles and the
// log through it.
KitState& State() {
    static KitState state;
    return state;
}

namespace {

// Writes one line per call: the local time, the export's name and the record's three numbers, and
// the last message only when the call failed. The flush puts the line in the file before the call
// returns.
void Log(const char* name, const AdkErrorRec& e) {
    KitState& s = State();
    if (!s.log) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(s.log, "%s %s lRc=%d lDbTable=%d lField=%d%s%s\n", stamp, name, e.lRc, e.lDbTable, e.lField,
                 e.lRc && !s.lastMessage.empty() ? " " : "", e.lRc ? s.lastMessage.c_str() : "");
    std::fflush(s.log);
}

// Runs one export: lock, fault injection, the body, the call log; failures become codes.
template <typename Body>
AdkErrorRec Call(int32_t function, const char* name, Body&& body) {
    // The body runs under the kit's mutex, so exports called from several threads run one at a
    // time. The message and cause are cleared first, so a failure never reports an earlier call's
    // text.
    KitState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lastMessage.clear();
    s.lastCause = ADK_CAUSE_NONE;
    Company::Fault fault;
    // Most companies have no fault rules: then no look-up of the export's name per call.
    if (s.company && s.company->HasFaultRules() && s.company->NextFault(name, fault)) {
        // An injected fault answers without running the body: the rule's code and cause go in the
        // record. A rule with a message also throws after logging, and that throw leaves before
        // the try below and before EndWaiting.
        AdkErrorRec e = Error(fault.code, function);
        e.lProgramPart = fault.cause;
        s.lastMessage = fault.message.empty() ? "injected fault" : fault.message;
        Log(name, e);
        if (!fault.message.empty()) throw InjectedFault(fault.message);
        return e;
    }
    AdkErrorRec e;
    // Any std::exception from the body becomes ADK_ERR_STORAGE, with its what() as the message.
    // The log line and EndWaiting still run after it.
    try {
        e = body();
    } catch (const std::exception& ex) {
        s.lastMessage = ex.what();
        e = Error(ADK_ERR_STORAGE, function);
    }
    // A storage or lost-writes failure that has no message of its own borrows the company's last
    // database error.
    if ((e.lRc == ADK_ERR_STORAGE || e.lRc == ADK_ERR_HELD_WRITES_LOST) && s.company && s.lastMessage.empty())
        s.lastMessage = s.company->LastError();
    // Why the storage failed travels with the record, for the message the system shows.
    if (e.lRc == ADK_ERR_STORAGE || e.lRc == ADK_ERR_HELD_WRITES_LOST || e.lRc == ADK_ERR_NO_COMPANY) {
        // A cause the body already set wins over the company's LastCause; OpenCompany fills
        // lastCause through Company::Open. After a failed open no company is left, so only that
        // set cause can travel.
        if (!s.lastCause && s.company) s.lastCause = s.company->LastCause();
        e.lProgramPart = s.lastCause;
    }
    // A call that waited for another writer's lock says so no longer once it returns.
    if (s.company) s.company->EndWaiting();
    if (s.log) Log(name, e);
    return e;
}

Record* RecordOf(AdkHandle h) {
    return State().handles.FindRecord(h);
}

// The record and field of a field access; the record is null when the handle is not one.
AdkErrorRec ResolveField(AdkHandle h, int32_t field, int32_t function, Record*& r, const FieldDef*& f) {
    r = RecordOf(h);
    f = nullptr;
    if (!r) return Error(ADK_ERR_BAD_HANDLE, function);
    if (field < 0 || field > r->table->maxField)
        return Error(ADK_ERR_INVALID_NUMBER, function, r->table->no, field);
    f = r->fields[field];
    return Ok(function);
}

bool IsType(const FieldDef& f, FieldType t) {
    return f.type == t;
}

// The common checks of a getter: ok when the field holds a value of type `type`.
AdkErrorRec Readable(AdkHandle h, int32_t field, int32_t function, FieldType type, const Value*& value) {
    Record* r;
    const FieldDef* f;
    value = nullptr;
    AdkErrorRec e = ResolveField(h, field, function, r, f);
    if (e.lRc) return e;
    if (!f) return Error(ADK_ERR_NO_VALUE, function, r->table->no, field);
    if (!IsType(*f, type)) return Error(ADK_ERR_WRONG_TYPE, function, r->table->no, field);
    const size_t n = static_cast<size_t>(field);
    // The next moves of a walk read this field too; a field the last one did not read is read now.
    if (!r->wanted[n]) {
        // wantedChanges counts each newly wanted field. RunningWalk keeps the count it was chosen
        // with, so a walk chosen for the old set of fields can tell that it no longer fits.
        r->wanted[n] = 1;
        ++r->wantedChanges;
    }
    // A field that a narrow move left unread is filled by Complete, which needs the open company.
    // With the company closed, the answer is NOT_OPEN rather than a value that was never read.
    if (r->absent[n]) {
        if (!State().company) return Error(ADK_ERR_NOT_OPEN, function, r->table->no, field);
        if (int32_t rc = State().company->Complete(*r)) return Error(rc, function, r->table->no, field);
    }
    const Value& v = r->values[n];
    // A stored empty value answers NO_VALUE, with value still null.
    if (v.isNull) return Error(ADK_ERR_NO_VALUE, function, r->table->no, field);
    value = &v;
    return e;
}

// The common checks of a setter: the value to write when the field is of type `type`.
AdkErrorRec Writable(AdkHandle h, int32_t field, int32_t function, FieldType type, Record*& r,
                     const FieldDef*& f) {
    AdkErrorRec e = ResolveField(h, field, function, r, f);
    if (e.lRc) return e;
    // Unlike Readable, a nameless field answers INVALID_NUMBER here: no value can be set on it.
    if (!f) return Error(ADK_ERR_INVALID_NUMBER, function, r->table->no, field);
    if (!IsType(*f, type)) return Error(ADK_ERR_WRONG_TYPE, function, r->table->no, field);
    return e;
}

// Marks the field as set by the caller and present, and resets the Value so that nothing from an
// earlier value remains. isNull is cleared; a caller that wants the field empty sets it again, as
// AdkSetDate does for 0.
Value& Assign(Record& r, int32_t field) {
    r.set[static_cast<size_t>(field)] = 1;
    r.absent[static_cast<size_t>(field)] = 0;
    Value& v = r.values[static_cast<size_t>(field)];
    v = Value{};
    v.isNull = false;
    return v;
}

// A structure the caller owns, on an open company: what navigation and writes need.
AdkErrorRec Owned(AdkHandle h, int32_t function, Record*& r) {
    r = nullptr;
    // The handle check comes before the company check, so a bad handle answers BAD_HANDLE even
    // when no company is open.
    if (!State().handles.Owns(h) || !(r = RecordOf(h))) return Error(ADK_ERR_BAD_HANDLE, function);
    if (!State().company) return Error(ADK_ERR_NOT_OPEN, function, r->table->no);
    return Ok(function);
}

template <typename Op>
AdkErrorRec OnCompany(AdkHandle h, int32_t function, const char* name, Op op) {
    // Wraps one company operation: the checks of Owned, then the operation's kit code in a record
    // naming the structure's table.
    return Call(function, name, [&] {
        Record* r;
        AdkErrorRec e = Owned(h, function, r);
        if (e.lRc) return e;
        return Error(op(*State().company, *r), function, r->table->no);
    });
}

AdkErrorRec OpenCompany(int32_t function, const char* name, const char* companyFolder, int32_t logging,
                        const char* user, const char* password) {
    return Call(function, name, [&] {
        KitState& s = State();
        // A second open is refused while a company is open. A null folder answers NO_COMPANY
        // before anything is converted.
        if (s.company) return Error(ADK_ERR_ALREADY_OPEN, function);
        if (!companyFolder) return Error(ADK_ERR_NO_COMPANY, function);
        std::string folder = ApiToStored(companyFolder);
        // Open writes its message and cause straight into the state, so they reach the record and
        // the log. On failure the company pointer is dropped, so the next open is not refused as
        // ALREADY_OPEN.
        int32_t rc = Company::Open(folder, s.handles, s.company, s.lastMessage, &s.lastCause);
        if (rc) {
            s.company.reset();
            return Error(rc, function);
        }
        // A null user skips the login check; of the three open exports only AdkOpen2 passes a
        // user. A refused login drops the company again before the call returns.
        if (user && !s.company->CheckLogin(ApiToStored(user), password ? ApiToStored(password) : "")) {
            s.company.reset();
            return Error(ADK_ERR_LOGIN, function);
        }
        if (logging) {
            // The log is adk.log in the company folder, opened for appending; a folder that ends
            // in '/' gets no second slash. When fopen fails, log stays null and the calls are not
            // logged.
            std::string path = folder + (folder.back() == '/' ? "" : "/") + "adk.log";
            s.log = std::fopen(path.c_str(), "a");
        }
        return Ok(function);
    });
}

AdkErrorRec CopyText(const std::string& utf8, char* buffer, int32_t size, int32_t function) {
    // The stored text is converted with StoredToApi before copying. When CopyOut refuses the
    // buffer, the answer is ADK_ERR_BUFFER.
    return CopyOut(StoredToApi(utf8), buffer, size) ? Ok(function) : Error(ADK_ERR_BUFFER, function);
}

}  // namespace
}  // namespace tv::kit

using namespace tv::kit;

// systemFolder is ignored by all three open exports: only the company folder is used.
ADK_EXPORT AdkErrorRec AdkOpen(const char* systemFolder, const char* companyFolder) {
    return OpenCompany(ADKF_OPEN, "AdkOpen", companyFolder, 0, nullptr, nullptr);
}

// A nonzero logging flag opens adk.log in the company folder for the rest of the session.
ADK_EXPORT AdkErrorRec AdkOpenEx(const char* systemFolder, const char* companyFolder, int32_t logging) {
    return OpenCompany(ADKF_OPEN_EX, "AdkOpenEx", companyFolder, logging, nullptr, nullptr);
}

ADK_EXPORT AdkErrorRec AdkOpen2(const char* systemFolder, const char* companyFolder, const char* user,
                                const char* password) {
    // A null user becomes "", so every AdkOpen2 call runs the login check. CheckLogin accepts
    // anyone when the company has no users.
    return OpenCompany(ADKF_OPEN2, "AdkOpen2", companyFolder, 0, user ? user : "", password);
}

ADK_EXPORT AdkErrorRec AdkClose(void) {
    return Call(ADKF_CLOSE, "AdkClose", [] {
        KitState& s = State();
        // The records a walk read in part are read whole while the company is still there.
        if (s.company) s.handles.ForEachOwnedRecord([&](Record& r) { s.company->Complete(r); });
        // Held writes are committed (undone where only the caller commits them), and a failure to
        // do so is the close's answer, with its cause.
        int32_t rc = s.company ? s.company->EndHolding() : ADK_OK;
        // s.company is non-null here, because rc is ADK_OK whenever there is no company.
        if (rc) {
            s.lastMessage = s.company->LastError();
            s.lastCause = s.company->LastCause();
        }
        // The company is reset even when ending the hold failed, so a close always closes.
        s.company.reset();
        AdkErrorRec e = rc ? Error(rc, ADKF_CLOSE) : Ok(ADKF_CLOSE);
        // A failed close is logged here, while the log is still open. Call's own log line comes
        // after s.log is null, so a successful close leaves no line.
        if (rc) Log("AdkClose", e);
        if (s.log) {
            std::fclose(s.log);
            s.log = nullptr;
        }
        return e;
    });
}

ADK_EXPORT AdkHandle AdkCreateData(int32_t table) {
    // Takes only the lock, not Call: no error record, no log line and no fault injection. An
    // unknown table gives null.
    std::lock_guard<std::mutex> guard(State().lock);
    const TableDef* t = FindTable(table);
    if (!t) return nullptr;
    return State().handles.Adopt(std::make_unique<Record>(*t));
}

ADK_EXPORT AdkHandle AdkCreateDataRow(int32_t rowsTable, int32_t count) {
    std::lock_guard<std::mutex> guard(State().lock);
    const TableDef* t = FindTable(rowsTable);
    // A count below 0 or above 100000 gives null. Each row is made empty, of the rows table's
    // kind.
    if (!t || count < 0 || count > 100000) return nullptr;
    auto block = std::make_unique<RowsBlock>();
    block->table = t;
    for (int32_t i = 0; i < count; ++i) block->rows.push_back(std::make_unique<Record>(*t));
    return State().handles.Adopt(std::move(block));
}

ADK_EXPORT AdkHandle AdkGetDataRow(AdkHandle rows, int32_t index) {
    std::lock_guard<std::mutex> guard(State().lock);
    RowsBlock* block = State().handles.FindRows(rows);
    if (!block || index < 0 || static_cast<size_t>(index) >= block->rows.size()) return nullptr;
    // The row's handle comes from Borrow, not Adopt. An index outside the block's rows gives null.
    return State().handles.Borrow(*block->rows[static_cast<size_t>(index)]);
}

ADK_EXPORT AdkErrorRec AdkResetStruct(AdkHandle data) {
    return Call(ADKF_RESET_STRUCT, "AdkResetStruct", [&] {
        KitState& s = State();
        // For a rows block only each row's values are cleared, and its rows stay.
        if (RowsBlock* block = s.handles.FindRows(data)) {
            for (auto& row : block->rows) row->ClearValues();
            return Ok(ADKF_RESET_STRUCT);
        }
        Record* r = RecordOf(data);
        if (!r) return Error(ADK_ERR_BAD_HANDLE, ADKF_RESET_STRUCT);
        // A record loses its values, its rows (their handles are forgotten first), its filters,
        // its range and its cursor, so the next move starts afresh. Its sort order is kept.
        r->ClearValues();
        s.handles.ForgetRows(r->rows);
        r->rows.clear();
        r->rowsDirty = false;
        r->filters.clear();
        r->range.clear();
        r->hasCursor = false;
        r->cursorKeys.clear();
        return Ok(ADKF_RESET_STRUCT);
    });
}

ADK_EXPORT AdkErrorRec AdkDeleteStruct(AdkHandle data) {
    return Call(ADKF_DELETE_STRUCT, "AdkDeleteStruct", [&] {
        // Free refuses a handle it does not know, which answers BAD_HANDLE.
        return State().handles.Free(data) ? Ok(ADKF_DELETE_STRUCT)
                                          : Error(ADK_ERR_BAD_HANDLE, ADKF_DELETE_STRUCT);
    });
}

ADK_EXPORT AdkErrorRec AdkLongToDate(int32_t date, char* buffer, int32_t size) {
    return Call(ADKF_LONG_TO_DATE, "AdkLongToDate", [&] {
        auto text = DateNumberToText(date);
        // The buffer is filled even for an invalid date, with the empty text. A refused buffer
        // answers ADK_ERR_BUFFER before NOT_A_DATE is considered.
        if (!CopyOut(text.value_or(""), buffer, size)) return Error(ADK_ERR_BUFFER, ADKF_LONG_TO_DATE);
        return text ? Ok(ADKF_LONG_TO_DATE) : Error(ADK_ERR_NOT_A_DATE, ADKF_LONG_TO_DATE);
    });
}

ADK_EXPORT AdkErrorRec AdkDateToLong(const char* text, int32_t* date) {
    return Call(ADKF_DATE_TO_LONG, "AdkDateToLong", [&] {
        if (!text || !date) return Error(ADK_ERR_BUFFER, ADKF_DATE_TO_LONG);
        auto n = DateTextToNumber(text);
        if (!n) return Error(ADK_ERR_NOT_A_DATE, ADKF_DATE_TO_LONG);
        *date = *n;
        return Ok(ADKF_DATE_TO_LONG);
    });
}

ADK_EXPORT AdkErrorRec AdkLongToDateTime(int32_t dateTime, char* buffer, int32_t size) {
    return Call(ADKF_LONG_TO_DATE_TIME, "AdkLongToDateTime", [&] {
        // A date-time number below 1 is refused without conversion, and the buffer then gets the
        // empty text.
        auto text = dateTime >= 1 ? DateTimeNumberToText(dateTime) : std::nullopt;
        if (!CopyOut(text.value_or(""), buffer, size)) return Error(ADK_ERR_BUFFER, ADKF_LONG_TO_DATE_TIME);
        return text ? Ok(ADKF_LONG_TO_DATE_TIME) : Error(ADK_ERR_NOT_A_DATE, ADKF_LONG_TO_DATE_TIME);
    });
}

ADK_EXPORT AdkErrorRec AdkDateTimeToLong(const char* text, int32_t* dateTime) {
    return Call(ADKF_DATE_TIME_TO_LONG, "AdkDateTimeToLong", [&] {
        if (!text || !dateTime) return Error(ADK_ERR_BUFFER, ADKF_DATE_TIME_TO_LONG);
        auto n = DateTimeTextToNumber(text);
        if (!n) return Error(ADK_ERR_NOT_A_DATE, ADKF_DATE_TIME_TO_LONG);
        *dateTime = *n;
        return Ok(ADKF_DATE_TIME_TO_LONG);
    });
}

ADK_EXPORT AdkErrorRec AdkGetStr(AdkHandle data, int32_t field, char* buffer, int32_t size) {
    return Call(ADKF_GET_STR, "AdkGetStr", [&] {
        // A negative size is refused before anything is read.
        if (!buffer || size < 0) return Error(ADK_ERR_BUFFER, ADKF_GET_STR);
        const Value* v;
        AdkErrorRec e = Readable(data, field, ADKF_GET_STR, FieldType::Char, v);
        // CopyOut is called on every path past the checks, given the empty text when the read
        // failed. The record returned is the read's own answer.
        CopyOut(v ? std::string_view(v->text) : std::string_view(), buffer, size);
        return e;
    });
}

// *value is written even on failure: 0 when the field gives no value.
ADK_EXPORT AdkErrorRec AdkGetBool(AdkHandle data, int32_t field, int32_t* value) {
    return Call(ADKF_GET_BOOL, "AdkGetBool", [&] {
        if (!value) return Error(ADK_ERR_BUFFER, ADKF_GET_BOOL);
        const Value* v;
        AdkErrorRec e = Readable(data, field, ADKF_GET_BOOL, FieldType::Bool, v);
        *value = v && v->flag ? 1 : 0;
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkGetDouble(AdkHandle data, int32_t field, double* value) {
    return Call(ADKF_GET_DOUBLE, "AdkGetDouble", [&] {
        if (!value) return Error(ADK_ERR_BUFFER, ADKF_GET_DOUBLE);
        const Value* v;
        AdkErrorRec e = Readable(data, field, ADKF_GET_DOUBLE, FieldType::Double, v);
        *value = v ? v->number : 0;
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkGetDate(AdkHandle data, int32_t field, int32_t* date) {
    return Call(ADKF_GET_DATE, "AdkGetDate", [&] {
        if (!date) return Error(ADK_ERR_BUFFER, ADKF_GET_DATE);
        const Value* v;
        AdkErrorRec e = Readable(data, field, ADKF_GET_DATE, FieldType::Date, v);
        *date = v ? v->date : 0;
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkGetData(AdkHandle data, int32_t field, int32_t row, AdkHandle* sub) {
    return Call(ADKF_GET_DATA, "AdkGetData", [&] {
        // *sub is cleared first, so a failure never leaves an earlier handle behind.
        if (!sub) return Error(ADK_ERR_BUFFER, ADKF_GET_DATA);
        *sub = nullptr;
        Record* r;
        const FieldDef* f;
        AdkErrorRec e = ResolveField(data, field, ADKF_GET_DATA, r, f);
        if (e.lRc) return e;
        if (!f || f->type != FieldType::Data)
            return Error(ADK_ERR_WRONG_TYPE, ADKF_GET_DATA, r->table->no, field);
        // row counts from 0 and must be below the number of rows the head holds. The handle given
        // back is borrowed and names the head's own row.
        if (row < 0 || static_cast<size_t>(row) >= r->rows.size())
            return Error(ADK_ERR_ROW_INDEX, ADKF_GET_DATA, r->table->no, field);
        *sub = State().handles.Borrow(*r->rows[static_cast<size_t>(row)]);
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkSetStr(AdkHandle data, int32_t field, const char* text) {
    return Call(ADKF_SET_STR, "AdkSetStr", [&] {
        if (!text) return Error(ADK_ERR_BUFFER, ADKF_SET_STR);
        Record* r;
        const FieldDef* f;
        AdkErrorRec e = Writable(data, field, ADKF_SET_STR, FieldType::Char, r, f);
        if (e.lRc) return e;
        std::string_view s(text);
        // Text longer than the field is cut, not refused: with length 10, "ABCDEFGHIJKL" stores
        // "ABCDEFGHIJ". The cut counts bytes of the caller's text.
        Assign(*r, field).text = std::string(s.substr(0, static_cast<size_t>(f->length)));
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkSetBool(AdkHandle data, int32_t field, uint8_t value) {
    return Call(ADKF_SET_BOOL, "AdkSetBool", [&] {
        Record* r;
        const FieldDef* f;
        AdkErrorRec e = Writable(data, field, ADKF_SET_BOOL, FieldType::Bool, r, f);
        if (e.lRc) return e;
        // Any nonzero byte stores true.
        Assign(*r, field).flag = value != 0;
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkSetDouble(AdkHandle data, int32_t field, double value) {
    return Call(ADKF_SET_DOUBLE, "AdkSetDouble", [&] {
        Record* r;
        const FieldDef* f;
        AdkErrorRec e = Writable(data, field, ADKF_SET_DOUBLE, FieldType::Double, r, f);
        if (e.lRc) return e;
        // NaN and the infinities are refused. A finite value is stored as given, without rounding
        // to the field's decimals here.
        if (!std::isfinite(value)) return Error(ADK_ERR_VALUE_REFUSED, ADKF_SET_DOUBLE, r->table->no, field);
        Assign(*r, field).number = value;
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkSetDate(AdkHandle data, int32_t field, int32_t date) {
    return Call(ADKF_SET_DATE, "AdkSetDate", [&] {
        Record* r;
        const FieldDef* f;
        AdkErrorRec e = Writable(data, field, ADKF_SET_DATE, FieldType::Date, r, f);
        if (e.lRc) return e;
        if (date == 0) {
            // 0 empties the date.
            Assign(*r, field).isNull = true;
            return e;
        }
        // A timestamp field takes any non-negative number. A date field takes only a valid date
        // number.
        if (f->stamp ? date < 0 : !IsValidDateNumber(date))
            return Error(ADK_ERR_VALUE_REFUSED, ADKF_SET_DATE, r->table->no, field);
        Assign(*r, field).date = date;
        return e;
    });
}

ADK_EXPORT AdkErrorRec AdkSetData(AdkHandle head, int32_t field, AdkHandle rows) {
    return Call(ADKF_SET_DATA, "AdkSetData", [&] {
        Record* r;
        const FieldDef* f;
        AdkErrorRec e = ResolveField(head, field, ADKF_SET_DATA, r, f);
        if (e.lRc) return e;
        if (!f || f->type != FieldType::Data)
            return Error(ADK_ERR_WRONG_TYPE, ADKF_SET_DATA, r->table->no, field);
        RowsBlock* block = State().handles.FindRows(rows);
        if (!block) return Error(ADK_ERR_BAD_HANDLE, ADKF_SET_DATA, r->table->no, field);
        // The block's table must be the head's rows table; otherwise the answer is WRONG_TYPE.
        if (block->table->no != r->table->rowsTable)
            return Error(ADK_ERR_WRONG_TYPE, ADKF_SET_DATA, r->table->no, field);
        // The head keeps its own copy; the caller still owns and frees the block.
        std::vector<std::unique_ptr<Record>> copy;
        // Only each row's values and set flags are copied. The copies are fresh records with no
        // cursor or rows of their own.
        for (const auto& row : block->rows) {
            auto c = std::make_unique<Record>(*row->table);
            c->values = row->values;
            c->set = row->set;
            copy.push_back(std::move(c));
        }
        // The head's earlier rows are replaced, their handles forgotten first, and rowsDirty is
        // set.
        State().handles.ForgetRows(r->rows);
        r->rows = std::move(copy);
        r->rowsDirty = true;
        return e;
    });
}

namespace {
// A fact about a field: `read` gives it from the field (nullptr for a field without a name) and the
// record of the look-up.
template <typename Read>
AdkErrorRec FieldFact(AdkHandle data, int32_t field, int32_t* out, int32_t function, const char* name,
                      Read read) {
    return Call(function, name, [&] {
        if (!out) return Error(ADK_ERR_BUFFER, function);
        Record* r;
        const FieldDef* f;
        // The out value is written whatever the look-up found, and the record is the look-up's
        // own. A defined-range field without a name therefore answers ADK_OK with what read gives
        // for a null field.
        AdkErrorRec e = ResolveField(data, field, function, r, f);
        *out = read(f, e);
        return e;
    });
}
}  // namespace

ADK_EXPORT AdkErrorRec AdkGetType(AdkHandle data, int32_t field, int32_t* type) {
    return FieldFact(data, field, type, ADKF_GET_TYPE, "AdkGetType",
                     [](const FieldDef* f, const AdkErrorRec&) {
                         // A nameless field reports ADK_TYPE_UNUSED.
                         return f ? static_cast<int32_t>(f->type) : int32_t{ADK_TYPE_UNUSED};
                     });
}

// A field without a name is one character long, as the dataset layer makes it.
ADK_EXPORT AdkErrorRec AdkGetLength(AdkHandle data, int32_t field, int32_t* length) {
    return FieldFact(
        data, field, length, ADKF_GET_LENGTH, "AdkGetLength",
        [](const FieldDef* f, const AdkErrorRec& e) { return f ? int32_t{f->length} : (e.lRc ? 0 : 1); });
}

ADK_EXPORT AdkErrorRec AdkGetDecimals(AdkHandle data, int32_t field, int32_t* decimals) {
    return FieldFact(data, field, decimals, ADKF_GET_DECIMALS, "AdkGetDecimals",
                     [](const FieldDef* f, const AdkErrorRec&) { return f ? int32_t{f->decimals} : 0; });
}

ADK_EXPORT int32_t AdkIsReadWrite(AdkHandle data, int32_t field) {
    // Takes only the lock and gives no error record. The answer is 1 for a defined field that is
    // neither read-only nor a rows field, and 0 for anything else, a bad handle included.
    std::lock_guard<std::mutex> guard(State().lock);
    Record* r = RecordOf(data);
    const FieldDef* f = r ? FindField(*r->table, field) : nullptr;
    return f && !f->readOnly && f->type != FieldType::Data ? 1 : 0;
}

ADK_EXPORT AdkErrorRec AdkAdd(AdkHandle data) {
    // Writes go through OnCompany: they need an owned structure and an open company, and the
    // company's kit code is the answer.
    return OnCompany(data, ADKF_ADD, "AdkAdd", [](Company& c, Record& r) { return c.Add(r); });
}

ADK_EXPORT AdkErrorRec AdkUpdate(AdkHandle data) {
    return OnCompany(data, ADKF_UPDATE, "AdkUpdate", [](Company& c, Record& r) { return c.Update(r); });
}

ADK_EXPORT AdkErrorRec AdkDelete(AdkHandle data) {
    return OnCompany(data, ADKF_DELETE, "AdkDelete", [](Company& c, Record& r) { return c.Delete(r); });
}

namespace {
AdkErrorRec MoveExport(AdkHandle data, int32_t function, const char* name, Move move) {
    // Every move and find goes through OnCompany, so each needs an owned structure on the open
    // company.
    return OnCompany(data, function, name, [move](Company& c, Record& r) { return c.Navigate(r, move); });
}
AdkErrorRec FindExport(AdkHandle data, int32_t function, const char* name) {
    return OnCompany(data, function, name, [](Company& c, Record& r) { return c.Find(r); });
}
}  // namespace

ADK_EXPORT AdkErrorRec AdkFirst(AdkHandle data) {
    return MoveExport(data, ADKF_FIRST, "AdkFirst", Move::First);
}
ADK_EXPORT AdkErrorRec AdkLast(AdkHandle data) {
    return MoveExport(data, ADKF_LAST, "AdkLast", Move::Last);
}
ADK_EXPORT AdkErrorRec AdkNext(AdkHandle data) {
    return MoveExport(data, ADKF_NEXT, "AdkNext", Move::Next);
}
ADK_EXPORT AdkErrorRec AdkPrevious(AdkHandle data) {
    return MoveExport(data, ADKF_PREVIOUS, "AdkPrevious", Move::Previous);
}
ADK_EXPORT AdkErrorRec AdkFind(AdkHandle data) {
    return FindExport(data, ADKF_FIND, "AdkFind");
}

// The Ex forms read the rows too; every read does, so the flag changes nothing. Find2 is the same
// find: it matches the key fields of the sort order that are set, whatever else is set.
ADK_EXPORT AdkErrorRec AdkFirstEx(AdkHandle data, uint8_t) {
    return MoveExport(data, ADKF_FIRST_EX, "AdkFirstEx", Move::First);
}
ADK_EXPORT AdkErrorRec AdkLastEx(AdkHandle data, uint8_t) {
    return MoveExport(data, ADKF_LAST_EX, "AdkLastEx", Move::Last);
}
ADK_EXPORT AdkErrorRec AdkNextEx(AdkHandle data, uint8_t) {
    return MoveExport(data, ADKF_NEXT_EX, "AdkNextEx", Move::Next);
}
ADK_EXPORT AdkErrorRec AdkPreviousEx(AdkHandle data, uint8_t) {
    return MoveExport(data, ADKF_PREVIOUS_EX, "AdkPreviousEx", Move::Previous);
}
ADK_EXPORT AdkErrorRec AdkFindEx(AdkHandle data, uint8_t) {
    return FindExport(data, ADKF_FIND_EX, "AdkFindEx");
}
ADK_EXPORT AdkErrorRec AdkFind2(AdkHandle data, uint8_t) {
    return FindExport(data, ADKF_FIND2, "AdkFind2");
}

ADK_EXPORT AdkErrorRec AdkDeleteRow(AdkHandle head, int32_t row) {
    return Call(ADKF_DELETE_ROW, "AdkDeleteRow", [&] {
        Record* r;
        AdkErrorRec e = Owned(head, ADKF_DELETE_ROW, r);
        if (e.lRc) return e;
        // A table without a rows table is refused before the company is asked; the company checks
        // the row index itself.
        if (r->table->rowsTable < 0) return Error(ADK_ERR_WRONG_TYPE, ADKF_DELETE_ROW, r->table->no);
        return Error(State().company->DeleteRow(*r, row), ADKF_DELETE_ROW, r->table->no);
    });
}

ADK_EXPORT AdkErrorRec AdkGetErrorText(const AdkErrorRec* error, int32_t kind, char* buffer, int32_t size) {
    return Call(ADKF_GET_ERROR_TEXT, "AdkGetErrorText", [&] {
        // kind chooses what is written. ADK_TEXT_MESSAGE gives the code's message with the cause
        // taken from lProgramPart. ADK_TEXT_TABLE gives the table's file name, ADK_TEXT_FIELD the
        // field number as text, and ADK_NO_TABLE or ADK_NO_FIELD give the empty text.
        if (!error || !buffer || size < 0) return Error(ADK_ERR_BUFFER, ADKF_GET_ERROR_TEXT);
        switch (kind) {
            case ADK_TEXT_MESSAGE:
                return CopyText(ErrorMessage(error->lRc, error->lProgramPart), buffer, size,
                                ADKF_GET_ERROR_TEXT);
            case ADK_TEXT_TABLE:
                return CopyText(error->lDbTable == ADK_NO_TABLE ? "" : TableFileName(error->lDbTable), buffer,
                                size, ADKF_GET_ERROR_TEXT);
            case ADK_TEXT_FIELD:
                return CopyText(error->lField == ADK_NO_FIELD ? "" : std::to_string(error->lField), buffer,
                                size, ADKF_GET_ERROR_TEXT);
            default:
                // An unknown kind empties the buffer and answers VALUE_REFUSED.
                CopyOut("", buffer, size);
                return Error(ADK_ERR_VALUE_REFUSED, ADKF_GET_ERROR_TEXT);
        }
    });
}

ADK_EXPORT AdkErrorRec AdkSetSortOrder(AdkHandle data, int32_t sortConstant) {
    return Call(ADKF_SET_SORT_ORDER, "AdkSetSortOrder", [&] {
        Record* r = State().handles.Owns(data) ? RecordOf(data) : nullptr;
        if (!r) return Error(ADK_ERR_BAD_HANDLE, ADKF_SET_SORT_ORDER);
        const SortDef* s = FindSort(*r->table, sortConstant);
        if (!s) return Error(ADK_ERR_SORT_ORDER, ADKF_SET_SORT_ORDER, r->table->no);
        // A new sort order drops the filters and the range set under the old one; the cursor is
        // kept.
        r->sort = s;
        r->filters.clear();
        r->range.clear();
        return Ok(ADKF_SET_SORT_ORDER);
    });
}

ADK_EXPORT AdkErrorRec AdkSetFilter(AdkHandle data, int32_t field, const char* filter, int32_t flag) {
    return Call(ADKF_SET_FILTER, "AdkSetFilter", [&] {
        if (!filter) return Error(ADK_ERR_BUFFER, ADKF_SET_FILTER);
        Record* r = State().handles.Owns(data) ? RecordOf(data) : nullptr;
        if (!r) return Error(ADK_ERR_BAD_HANDLE, ADKF_SET_FILTER);
        const FieldDef* f = FindField(*r->table, field);
        if (!f || f->type == FieldType::Data)
            return Error(ADK_ERR_INVALID_NUMBER, ADKF_SET_FILTER, r->table->no, field);
        // A filter must start with '='. The rest is the value: plain text for Char fields; 1, true
        // or True, or 0, false or False for Bool fields; a date or date-time text for Date fields;
        // a number otherwise.
        std::string_view text(filter);
        if (text.empty() || text[0] != '=')
            return Error(ADK_ERR_VALUE_REFUSED, ADKF_SET_FILTER, r->table->no, field);
        text.remove_prefix(1);
        Value v;
        v.isNull = false;
        bool ok = true;
        switch (f->type) {
            case FieldType::Char:
                v.text = std::string(text);
                break;
            case FieldType::Bool:
                v.flag = text == "1" || text == "true" || text == "True";
                ok = v.flag || text == "0" || text == "false" || text == "False";
                break;
            case FieldType::Date: {
                auto n = f->stamp ? DateTimeTextToNumber(text) : DateTextToNumber(text);
                ok = n.has_value();
                v.date = n.value_or(0);
                break;
            }
            default: {
                std::string number(text);
                // A decimal comma is read as a point, so "=12,5" filters on 12.5. Characters left
                // over after the number are refused.
                for (char& c : number)
                    if (c == ',') c = '.';
                auto res = std::from_chars(number.data(), number.data() + number.size(), v.number);
                ok = res.ec == std::errc() && res.ptr == number.data() + number.size();
                break;
            }
        }
        if (!ok) return Error(ADK_ERR_VALUE_REFUSED, ADKF_SET_FILTER, r->table->no, field);
        // Each field keeps at most one filter: a new filter replaces the field's old one.
        std::erase_if(r->filters, [&](const Condition& c) { return c.field == field; });
        // The same folding as a find on the field.
        Condition c{field, {}};
        switch (f->type) {
            case FieldType::Char:
                // Text is converted with ApiToStored and then folded with FoldKeyText.
                c.key.kind = KeyValue::Text, c.key.s = tv::FoldKeyText(ApiToStored(v.text));
                break;
            case FieldType::Bool:
                c.key.kind = KeyValue::Int, c.key.i = v.flag;
                break;
            case FieldType::Date:
                // On a table that stores timestamps as Unix seconds, a timestamp compares as a
                // number shifted by kUnixSecondsAt2000. Every other date compares as the filter's
                // own text.
                if (f->stamp && r->table->stampUnix)
                    c.key.kind = KeyValue::Int, c.key.i = v.date + kUnixSecondsAt2000;
                else
                    c.key.kind = KeyValue::Text, c.key.s = std::string(text);
                break;
            default:
                c.key.kind = KeyValue::Real, c.key.d = v.number;
                break;
        }
        r->filters.push_back(std::move(c));
        return Ok(ADKF_SET_FILTER);
    });
}

ADK_EXPORT AdkErrorRec AdkGetFieldName(int32_t table, int32_t field, char* buffer, int32_t size) {
    return Call(ADKF_GET_FIELD_NAME, "AdkGetFieldName", [&] {
        if (!buffer || size < 0) return Error(ADK_ERR_BUFFER, ADKF_GET_FIELD_NAME);
        // The buffer is emptied first, so every failure leaves it empty.
        CopyOut("", buffer, size);
        const TableDef* t = FindTable(table);
        // An unknown table reports ADK_NO_TABLE with the field number.
        if (!t) return Error(ADK_ERR_INVALID_NUMBER, ADKF_GET_FIELD_NAME, ADK_NO_TABLE, field);
        if (field < 0 || field > t->maxField)
            return Error(ADK_ERR_INVALID_NUMBER, ADKF_GET_FIELD_NAME, table, field);
        const FieldDef* f = FindField(*t, field);
        // A number in range without a definition answers UNNAMED_FIELD, told apart from an
        // out-of-range number.
        if (!f) return Error(ADK_ERR_UNNAMED_FIELD, ADKF_GET_FIELD_NAME, table, field);
        return CopyText(f->name, buffer, size, ADKF_GET_FIELD_NAME);
    });
}

namespace {
AdkErrorRec Variant(int32_t function, const char* name, int32_t* variant, int32_t* flag, char* buffer,
                    int32_t size) {
    return Call(function, name, [&] {
        // The three variant exports answer alike: the open company's variant number and program
        // name. flag, when given, is always 0, and AdkGetVariant's commonFiles is unused. The
        // outputs are cleared before NOT_OPEN can answer.
        if (!variant || !buffer || size < 0) return Error(ADK_ERR_BUFFER, function);
        *variant = 0;
        if (flag) *flag = 0;
        CopyOut("", buffer, size);
        if (!State().company) return Error(ADK_ERR_NOT_OPEN, function);
        *variant = State().company->Variant();
        return CopyText(State().company->ProgramName(), buffer, size, function);
    });
}
}  // namespace

ADK_EXPORT AdkErrorRec AdkGetAdmSize(int32_t* variant, char* name, int32_t size) {
    return Variant(ADKF_GET_ADM_SIZE, "AdkGetAdmSize", variant, nullptr, name, size);
}

ADK_EXPORT AdkErrorRec AdkGetAdmSizeEx(int32_t* variant, char* name, int32_t size) {
    return Variant(ADKF_GET_ADM_SIZE_EX, "AdkGetAdmSizeEx", variant, nullptr, name, size);
}

ADK_EXPORT AdkErrorRec AdkGetVariant(const char* commonFiles, int32_t* variant, int32_t* flag, char* name,
                                     int32_t size) {
    return Variant(ADKF_GET_VARIANT, "AdkGetVariant", variant, flag, name, size);
}

ADK_EXPORT AdkErrorRec AdkGetVatpercentOnArticle(const char* article, double* percent) {
    return Call(ADKF_GET_VATPERCENT_ON_ARTICLE, "AdkGetVatpercentOnArticle", [&] {
        if (!article || !percent) return Error(ADK_ERR_BUFFER, ADKF_GET_VATPERCENT_ON_ARTICLE);
        *percent = 0;
        if (!State().company) return Error(ADK_ERR_NOT_OPEN, ADKF_GET_VATPERCENT_ON_ARTICLE);
        return Error(State().company->VatPercent(article, *percent), ADKF_GET_VATPERCENT_ON_ARTICLE, 1);
    });
}

ADK_EXPORT AdkErrorRec AdkGetCustomerPrice(const char* customer, const char* article, double quantity,
                                           uint8_t useInvoiceDiscount, uint8_t useRowDiscount,
                                           uint8_t includingVat, int32_t currency, double* price) {
    return Call(ADKF_GET_CUSTOMER_PRICE, "AdkGetCustomerPrice", [&] {
        if (!customer || !article || !price) return Error(ADK_ERR_BUFFER, ADKF_GET_CUSTOMER_PRICE);
        *price = 0;
        if (!State().company) return Error(ADK_ERR_NOT_OPEN, ADKF_GET_CUSTOMER_PRICE);
        return Error(State().company->CustomerPrice(customer, article, quantity, includingVat != 0, *price),
                     ADKF_GET_CUSTOMER_PRICE, 37);
    });
}

ADK_EXPORT AdkErrorRec AdkGetSie(int32_t, int32_t, int32_t, int32_t) {
    // Answers NOT_SUPPORTED whatever its arguments.
    return Call(ADKF_GET_SIE, "AdkGetSie", [] { return Error(ADK_ERR_NOT_SUPPORTED, ADKF_GET_SIE); });
}

ADK_EXPORT AdkErrorRec AdkGetBookingYearId(int32_t, int32_t, int32_t) {
    return Call(ADKF_GET_BOOKING_YEAR_ID, "AdkGetBookingYearId",
                [] { return Error(ADK_ERR_NOT_SUPPORTED, ADKF_GET_BOOKING_YEAR_ID); });
}

ADK_EXPORT AdkErrorRec AdkGetTimestampField(AdkHandle data, int32_t* field) {
    return Call(ADKF_GET_TIMESTAMP_FIELD, "AdkGetTimestampField", [&] {
        if (!field) return Error(ADK_ERR_BUFFER, ADKF_GET_TIMESTAMP_FIELD);
        *field = -1;
        Record* r = RecordOf(data);
        if (!r) return Error(ADK_ERR_BAD_HANDLE, ADKF_GET_TIMESTAMP_FIELD);
        *field = r->table->stampField;
        return Ok(ADKF_GET_TIMESTAMP_FIELD);
    });
}

ADK_EXPORT AdkErrorRec AdkGetVersion(int32_t* major, int32_t* minor) {
    return Call(ADKF_GET_VERSION, "AdkGetVersion", [&] {
        if (!major || !minor) return Error(ADK_ERR_BUFFER, ADKF_GET_VERSION);
        // Major and minor as the product version reads them: 20.3.1 is "20.31".
        *major = ADK_VERSION_MAJOR;
        *minor = ADK_VERSION_MINOR * 10 + ADK_VERSION_RELEASE;
        return Ok(ADKF_GET_VERSION);
    });
}

// The stand-in's durability exports (kit/README.md "Durability"): the binder binds them where the
// kit has them and calls them where the system reports work done. Each is one step on the open
// company, whose kit code is the answer.
namespace {

template <typename Step>
AdkErrorRec CompanyStep(int32_t function, const char* name, Step step) {
    return Call(function, name, [&] {
        // Needs an open company but no structure. A nonzero code from the step becomes the
        // record's code, with no table named.
        Company* c = State().company.get();
        if (!c) return Error(ADK_ERR_NOT_OPEN, function);
        if (int32_t rc = step(*c)) return Error(rc, function);
        return Ok(function);
    });
}

}  // namespace

ADK_EXPORT AdkErrorRec AdkHoldWrites(int32_t hold) {
    // hold is passed as it is: 0 ends holding, 1 holds, and 2 holds with commits only by the
    // caller. Company answers any other value.
    return CompanyStep(ADKF_HOLD_WRITES, "AdkHoldWrites", [&](Company& c) { return c.HoldWrites(hold); });
}

ADK_EXPORT AdkErrorRec AdkCommit(void) {
    // After held writes were lost, this answers HELD_WRITES_LOST until a Sync has answered the
    // loss.
    return CompanyStep(ADKF_COMMIT, "AdkCommit", [](Company& c) { return c.CommitHeld(); });
}

ADK_EXPORT AdkErrorRec AdkSync(void) {
    // Commits what is held and waits for the disk; it is also the call that answers a loss of held
    // writes.
    return CompanyStep(ADKF_SYNC, "AdkSync", [](Company& c) { return c.Sync(); });
}

ADK_EXPORT AdkErrorRec AdkRollback(void) {
    // Undoes the held writes not yet committed. Nothing to undo is no error, and inside a batch
    // the answer is VALUE_REFUSED.
    return CompanyStep(ADKF_ROLLBACK, "AdkRollback", [](Company& c) { return c.UndoHeld(); });
}
