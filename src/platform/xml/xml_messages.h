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

// What the document object refuses, raised as EXMLDocError while a document is built or saved.
// A name that is not an XML name (the name; one of the kinds below).
inline constexpr std::string_view kNotAnXmlName = "\"%s\" är inget giltigt XML-namn för %s";
inline constexpr std::string_view kNameOfElement = "ett element";
inline constexpr std::string_view kNameOfAttribute = "ett attribut";
// A character XML 1.0 forbids (what holds it, one of the kinds below; its owner; the character,
// as kCharAsCodePoint or, where the bytes are no character of the encoding, kCharAsByte; its
// position, counted from 1).
inline constexpr std::string_view kForbiddenChar = "%s i \"%s\" kan inte innehålla %s (position %d)";
inline constexpr std::string_view kCharAsCodePoint = "tecknet #x%s";
inline constexpr std::string_view kCharAsByte = "byten 0x%s";
inline constexpr std::string_view kCharsOfText = "Texten";
inline constexpr std::string_view kCharsOfComment = "Kommentaren";
inline constexpr std::string_view kCharsOfInstruction = "Instruktionen";
inline constexpr std::string_view kCharsOfAttribute = "Attributet";
// An operation (one of the kinds below) on a node that is no element (the node's name), or on a
// document that is not active.
inline constexpr std::string_view kNeedsElement = "%s kräver ett element, inte \"%s\"";
inline constexpr std::string_view kNeedsActiveDocument = "%s kräver ett aktivt dokument";
inline constexpr std::string_view kAddingChild = "Att lägga till ett barn";
inline constexpr std::string_view kAppendingChild = "Att foga in ett barn";
inline constexpr std::string_view kSettingAttribute = "Att sätta ett attribut";
inline constexpr std::string_view kSettingEncoding = "Att sätta teckenkodningen";
inline constexpr std::string_view kReachingDocumentNode = "Att nå dokumentnoden";
inline constexpr std::string_view kSettingDocumentElement = "Att sätta dokumentelementet";
inline constexpr std::string_view kCreatingElement = "Att skapa ett element";
inline constexpr std::string_view kSaving = "Att spara";
// A child asked for by a number beyond the children (the number, the node's name, the count).
inline constexpr std::string_view kNoSuchChild = "Barnnod %d i \"%s\" finns inte (%d noder)";
// The tree's own rules (the node's or the document element's name).
inline constexpr std::string_view kHasDocumentElement = "Dokumentet har redan dokumentelementet \"%s\"";
inline constexpr std::string_view kForeignElement = "Bara ett element i samma dokument kan fogas in i \"%s\"";
inline constexpr std::string_view kForeignDocumentElement =
    "Bara ett element i samma dokument kan bli dokumentelementet";
inline constexpr std::string_view kInsideItself = "\"%s\" kan inte fogas in i sig själv";
inline constexpr std::string_view kNotAChild = "Noden som ska tas bort är inget barn till \"%s\"";
inline constexpr std::string_view kNoSingleText = "\"%s\" innehåller inte en enda text";
inline constexpr std::string_view kBadComment =
    "En kommentar kan inte innehålla \"--\" eller sluta med \"-\"";
inline constexpr std::string_view kBadInstruction = "En processinstruktion kan inte innehålla \"?>\"";
inline constexpr std::string_view kDocumentNodeNoText = "Dokumentnoden har ingen text";
// Saving: the encoding (its name) no writer here has, a node alone in UTF-16, no file name, and a
// name, comment or instruction (the text) the encoding cannot carry.
inline constexpr std::string_view kUnknownSaveEncoding =
    "Dokumentet kan inte sparas i teckenkodningen \"%s\"";
inline constexpr std::string_view kNodeInUtf16 = "En enskild nod skrivs inte i UTF-16";
inline constexpr std::string_view kSaveNeedsFileName = "Att spara kräver ett filnamn";
inline constexpr std::string_view kEncodingCannotCarry =
    "Namnet, kommentaren eller instruktionen \"%s\" innehåller ett tecken som dokumentets teckenkodning inte "
    "kan bära";
// The document's store is full (one of the kinds below).
inline constexpr std::string_view kStoreFull = "Dokumentet innehåller %s än det kan hålla";
inline constexpr std::string_view kStoreNames = "fler olika namn";
inline constexpr std::string_view kStoreNodes = "fler noder";
inline constexpr std::string_view kStoreLongTexts = "fler långa texter";
inline constexpr std::string_view kStoreText = "mer text";
inline constexpr std::string_view kStoreLists = "fler listor";

}  // namespace tv
