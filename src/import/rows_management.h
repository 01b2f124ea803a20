#pragma once
// How the rows of a document the business system holds already meet the rows of the file, as the
// rows-management setting of the document's kind says, and what a rerun of a killed file adds to it.
// For a document the import creates every row of the file is appended, whatever the setting.

namespace tv::rows_management {

// The document's rows stay as they are; the file's rows are not written (the head is).
inline constexpr int kKeep = 0;
// Every row of the document is deleted first, then every row of the file appended.
inline constexpr int kReplace = 2;
// A file row whose article number finds a row of the document changes that row; others are appended.
inline constexpr int kMatchArticle = 3;
// A file row whose row number finds a row of the document changes that row; others are appended.
inline constexpr int kMatchRowNumber = 4;
// Any other value appends every row of the file.

// The rows management of the document being written: one a killed run of the same file made has
// its rows replaced by the file's whatever the setting, so that no row of it is made twice.
constexpr int DocumentRows(int setting, bool madeBefore) {
    return madeBefore ? kReplace : setting;
}

}  // namespace tv::rows_management
