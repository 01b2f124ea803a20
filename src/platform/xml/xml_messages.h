#pragma once
// The texts of the XML layer that reach an operator (why a file could not be read or saved), as
// named constants. Swedish.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Why a file could not be read: where (%d the line, %d the column) and why (%s).
inline constexpr std::string_view kParseFailedAt = "rad %d, kolumn %d: %s";
// The parser's own reasons, by its error number (the XML_Error values of expat, which are part of
// its interface and never renumbered).
struct TXmlParserReason {
    int Code;
    std::string_view Text;
};
inline constexpr TXmlParserReason kParserReasons[] = {
    {1, "minnet räcker inte"},
    {2, "syntaxfel"},
    {3, "inget element hittades"},
    {4, "inte välformat (ogiltigt tecken)"},
    {5, "en tagg avslutas inte"},
    {6, "ett tecken är ofullständigt"},
    {7, "start- och sluttaggen passar inte ihop"},
    {8, "ett attribut förekommer två gånger"},
    {9, "text efter dokumentets rotelement"},
    {10, "otillåten referens till parameterentitet"},
    {11, "odefinierad entitet"},
    {12, "entiteten refererar till sig själv"},
    {13, "asynkron entitet"},
    {14, "referens till ett ogiltigt teckennummer"},
    {15, "referens till binär entitet"},
    {16, "referens till extern entitet i ett attribut"},
    {17, "XML-deklarationen står inte först i filen"},
    {18, "okänd teckenkodning"},
    {19, "teckenkodningen i XML-deklarationen stämmer inte med filen"},
    {20, "en CDATA-sektion avslutas inte"},
    {21, "fel i en referens till extern entitet"},
    {22, "dokumentet är inte fristående"},
    {24, "entitet deklarerad i en parameterentitet"},
    {27, "prefixet är inte deklarerat"},
    {28, "ett prefix får inte avdeklareras"},
    {29, "ofullständig markering i en parameterentitet"},
    {30, "XML-deklarationen är inte välformad"},
    {31, "textdeklarationen är inte välformad"},
    {32, "otillåtna tecken i ett publikt id"},
    {38, "prefixet xml får inte avdeklareras eller bindas till en annan namnrymd"},
    {39, "prefixet xmlns får inte deklareras eller avdeklareras"},
    {40, "ett prefix får inte bindas till en reserverad namnrymd"},
    {43, "entiteterna växer för mycket när de läses"},
};
// The parser's reason for a number the table lacks: the number, and the parser's own text.
inline constexpr std::string_view kParserReasonOther = "fel %d i XML-tolken (%s)";
// Our own reasons: an end tag that closes another element (%s the open element, %d its line, %s
// the end tag), an entity the file declares or does not define (%s its name), an encoding that
// cannot be read (%s), bytes that are not of the declared encoding (%s), and files without content.
inline constexpr std::string_view kTagMismatch =
    "start- och sluttaggen passar inte ihop: <%s> på rad %d avslutas med </%s>";
inline constexpr std::string_view kEntityDeclared = "entiteten '%s' deklareras i filen";
inline constexpr std::string_view kEntityNotDefined = "entiteten '%s' är inte definierad";
inline constexpr std::string_view kOnlyPredefined =
    " (bara de fördefinierade entiteterna och teckenreferenser läses)";
inline constexpr std::string_view kUnsupportedEncoding = "teckenkodningen %s kan inte läsas";
inline constexpr std::string_view kNotOfEncoding = "filen är inte korrekt kodad som %s";
inline constexpr std::string_view kDocumentEmpty = "dokumentet är tomt";
inline constexpr std::string_view kNotWellFormed = "dokumentet är inte välformat";

}  // namespace tv
