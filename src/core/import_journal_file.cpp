#include "core/import_journal_file.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include "core/import_input.h"
#include "core/settings_root.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/rtl_messages.h"

namespace tv {
namespace {

void Remove(const std::string& journal) {
    // A name too long for the file system was never a journal's.
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG)
        throw EInOutError(FileErrorText(kCannotDeleteFile, journal, errno));
}

}  // namespace

std::string ImportJournalFolder() {
    return GetPrefsRoot() + std::string(kJournalFolderName) + "/";
}

std::string ImportJournalOf(std::string_view journalFolder, std::string_view fileName) {
    TContentHash path;
    path.Add(fileName);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.journal", static_cast<unsigned long long>(path.Value()));
    return IncludeTrailingPathDelimiter(journalFolder) + name;
}

std::string EarlierImportJournalOf(std::string_view fileName) {
    return ExtractFilePath(fileName) + std::string(kJournalPrefix) + ExtractFileName(fileName);
}

void RemoveImportJournal(std::string_view journalFolder, std::string_view fileName) {
    Remove(ImportJournalOf(journalFolder, fileName));
    Remove(EarlierImportJournalOf(fileName));
}

}  // namespace tv
