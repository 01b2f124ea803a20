/*
 * Maps SQLite and system failures to the kit's failure causes, and turns a code and a cause into
 * the message text that AdkGetErrorText hands out. FailureCause gives the number that travels in
 * an error record's lProgramPart. ErrorMessage uses that number as a direct index into its
 * phrases, so both must follow the same ADK_CAUSE_* numbering. TableFileName gives the table name
 * reported beside a message.
 */
#include "errors.h"

#include <sqlite3.h>

#include <cerrno>
#include <iterator>

#include "catalogue.h"

namespace tv::kit {

// The checks run in order and the first match wins: a disk-full errno gives DISK_FULL even when
// SQLite itself reports an I/O error. The SQLite code and errno are tested together at each step.
int32_t FailureCause(int sqliteCode, int systemError) {
    // The low byte of an extended result code is its primary code: SQLITE_IOERR_WRITE, 778 = 3<<8
    // | 10, masks to SQLITE_IOERR, 10.
    const int primary = sqliteCode & 0xff;
    if (primary == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT) return ADK_CAUSE_DISK_FULL;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH ||
        systemError == EACCES || systemError == EPERM || systemError == EROFS)
        return ADK_CAUSE_NO_PERMISSION;
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) return ADK_CAUSE_DISK_ERROR;
    // Anything unmatched gives no cause, including SQLITE_OK and a plain SQLITE_ERROR, and
    // ErrorMessage then appends no phrase.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return ADK_CAUSE_BUSY;
    return ADK_CAUSE_NONE;
}

namespace {

// The message of a code alone.
std::string CodeText(int32_t code) {
    struct Text {
        int32_t code;
        const char* text;
    };
    // Texts carry no full stop of their own: the binder's message format ends with one.
    static constexpr Text kTexts[] = {
        {ADK_OK, ""},
        {ADK_ERR_COMPANY_NEWER, "Företagets databas är nyare än Adk"},
        {ADK_ERR_COMPANY_OLDER, "Företagets databas är äldre än Adk"},
        {ADK_ERR_BEGIN_OF_TABLE, "Början av tabellen"},
        {ADK_ERR_END_OF_TABLE, "Slutet av tabellen"},
        {ADK_ERR_NO_VALUE, "Fältet saknar värde"},
        {ADK_ERR_NOT_FOUND, "Posten hittades inte"},
        {ADK_ERR_NO_COMPANY, "Företaget hittades inte"},
        {ADK_ERR_RECORD_MISSING, "Posten finns inte i registret"},
        {ADK_ERR_UNNAMED_FIELD, "Fältet saknar namn"},
        {ADK_ERR_NOT_A_DATE, "Ogiltigt datum"},
        {ADK_ERR_DUPLICATE_KEY, "Posten finns redan"},
        {ADK_ERR_INVALID_NUMBER, "Ogiltigt tabell- eller fältnummer"},
        {ADK_ERR_WRONG_TYPE, "Fel fälttyp för anropet"},
        {ADK_ERR_VALUE_REFUSED, "Värdet kan inte sparas i fältet"},
        {ADK_ERR_BAD_HANDLE, "Ogiltig struktur"},
        {ADK_ERR_ROW_INDEX, "Raden finns inte"},
        {ADK_ERR_NOT_OPEN, "Inget företag är öppnat"},
        {ADK_ERR_SORT_ORDER, "Sorteringsordningen gäller inte tabellen"},
        {ADK_ERR_LOGIN, "Fel användare eller lösenord"},
        {ADK_ERR_KEY_MISSING, "Nyckelfälten saknar värde"},
        {ADK_ERR_STORAGE, "Fel i företagets databas"},
        {ADK_ERR_ALREADY_OPEN, "Ett företag är redan öppnat"},
        {ADK_ERR_BUFFER, "Bufferten saknas"},
        {ADK_ERR_NOT_SUPPORTED, "Funktionen stöds inte"},
        {ADK_ERR_HELD_WRITES_LOST, "Väntande skrivningar har gått förlorade"},
    };
    for (const Text& t : kTexts)
        if (t.code == code) return t.text;
    // A code missing from the table still gets a text, with its number appended.
    return "Okänt fel " + std::to_string(code);
}

}  // namespace

std::string ErrorMessage(int32_t code, int32_t cause) {
    static constexpr const char* kCauses[] = {
        "", "disken är full", "behörighet saknas till företagets mapp eller filer",
        "läs- eller skrivfel på disken", "företaget används av ett annat program"};
    std::string text = CodeText(code);
    // kCauses is indexed by the cause number, so its order must follow ADK_CAUSE_*. A cause at or
    // below ADK_CAUSE_NONE, or past the end of the table, leaves the code's text alone.
    if (cause > ADK_CAUSE_NONE && cause < static_cast<int32_t>(std::size(kCauses)))
        text += std::string(": ") + kCauses[cause];
    return text;
}

std::string TableFileName(int32_t table) {
    const TableDef* t = FindTable(table);
    // An unknown table number gives the empty name.
    return t ? std::string(t->sqlName) + ".tbl" : std::string();
}

}  // namespace tv::kit
