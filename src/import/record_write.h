#pragma once
// Small steps every import writer takes on a kit dataset around its own: setting a text into a
// field with a note of what the company cannot hold, reading the posted record back, and leaving
// no pending edit or insert behind on any way out, so that no later move or post of the shared
// dataset writes a half-made record.

#include <string>
#include <string_view>
#include <vector>

#include "adk/adk_catalogue.h"

namespace tv {

class IEventSink;
class TAdkDataSet;
class TField;
class TXMLNode;
struct TFormatSettings;

// The record, the element, and the text as stored.
inline constexpr std::string_view kUnstorableText =
    "%s, %s: tecken som Visma inte kan lagra sparas som \"?\" (\"%s\")";

// Raised for a value a field cannot take: the value, the element it came from, the field and what
// the field holds; a number field also says which decimal separator is read and what "/forcedot"
// does.
inline constexpr std::string_view kValueNotConvertible =
    "Värdet '%s' i elementet %s kan inte sparas i fältet %s, som tar %s";
// The same for a text a writer converts itself: the value, the element and what it must be.
inline constexpr std::string_view kValueNotReadable = "Värdet '%s' i elementet %s kan inte läsas som %s";
inline constexpr std::string_view kDateFormatHint = "; datum skrivs %s";
inline constexpr std::string_view kDecimalSeparatorHint =
    "; decimaltecknet är '%s' (startat med /forcedot läser programmet '.' som decimaltecken)";

// Sets `field` from the text of `element` by the field's type, as TField::SetAsString does; a text
// the type cannot take raises EImportError(kValueNotConvertible).
void SetElementText(TField& field, std::string_view element, std::string_view text);
// When `failure` is the field's refusal of a text, raises EImportError(kValueNotConvertible); when
// it is the run-time library's failure to convert the text (a writer that converts it itself),
// EImportError(kValueNotReadable); otherwise returns.
void RaiseIfNotConvertible(const std::exception& failure, const TField& field, std::string_view element,
                           std::string_view text);

// The number an element holds, read in `formats` (GetXMLNodeFloat); `defaultValue` without the
// element. A text that is no number raises EImportError(kValueNotReadable) with the element.
double ElementNumber(const TXMLNode* element, double defaultValue, const TFormatSettings& formats);

// The texts written into one record. The company keeps text in Windows-1252: a character it lacks
// is stored as "?", which is reported rather than passed over. Every import kind sets its texts
// through here, so that each reports the same way.
class TWrittenTexts {
public:
    // A text of the record the company cannot hold as written: the element it came from and the
    // text as the company stores it.
    struct TUnstorable {
        std::string Element;
        std::string Stored;
    };

    // A text longer than its field: the element, the field, the characters it holds and the text
    // as it was cut.
    struct TCut {
        std::string Element;
        std::string Field;
        int Size = 0;
        std::string Kept;
    };

    // Sets the field from `text` by the field's type; a string is checked as the field kept it
    // (cut to its length).
    void Set(TField& field, std::string_view element, std::string_view text);
    // Forgets the notes of the previous record.
    void Clear() {
        unstorable_.clear();
        cut_.clear();
    }
    const std::vector<TUnstorable>& Unstorable() const { return unstorable_; }
    const std::vector<TCut>& Cut() const { return cut_; }
    // Reports each note at the warning level (kUnstorableText, kTextCut), naming the record as
    // `record`.
    void Report(IEventSink& events, std::string_view record) const;

private:
    std::vector<TUnstorable> unstorable_;
    std::vector<TCut> cut_;
};

// The number (kit field 0) of the record just posted, as the business system stored it.
std::string ReadBackNumber(TAdkDataSet& dataSet);

// Whether the table's records are known by their number (kit field 0) alone, as registers and
// document heads are, rather than by a longer key (prices, names in other languages).
bool KnownByNumber(TAdkTable table);
// Puts the dataset on the record whose number (kit field 0) is `number`: found on an order of its
// table whose first key is the number, else through a filter on the field. False when there is
// none.
bool FindByNumber(TAdkDataSet& dataSet, const std::string& number);

// Cancels a pending edit or insert; a dataset in browse state stays as it is.
void CancelPending(TAdkDataSet& dataSet);

}  // namespace tv
