#include "core/import_journal_file.h"

#include <cerrno>

#include <unistd.h>

#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"

namespace tv {

std::string ImportJournalOf(std::string_view fileName) {
    return ExtractFilePath(fileName) + std::string(kJournalPrefix) + ExtractFileName(fileName);
}

void RemoveImportJournal(std::string_view fileName) {
    const std::string journal = ImportJournalOf(fileName);
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT)
        throw EInOutError(FileErrorText("Cannot delete file", journal, errno));
}

}  // namespace tv
