// Loading: expat reads the document piece by piece and our handlers build the tree directly into
// the document's store. Its work per attribute is constant (a start tag of many attributes reads in
// linear time), and it reads no external entity, external subset or parameter entity; the handlers
// refuse every entity declaration, so that no entity can expand.
//
// Encodings: expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII itself; Windows-1252 through a
// table of ours (its five undefined bytes as the C1 controls of the same value, as the rest of
// the system reads them); any other encoding the system's iconv knows is turned into UTF-8 first.

#include <expat.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>

#include "platform/rtl/ascii_case.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_file.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_messages.h"
#include "platform/xml/xml_node_store.h"

namespace tv {
namespace {

constexpr XML_Char kNamespaceSeparator = '\x01';
constexpr size_t kPieceBytes = 1 << 20;
static_assert(XML_ERROR_SYNTAX == 2 && XML_ERROR_NO_ELEMENTS == 3 && XML_ERROR_TAG_MISMATCH == 7 &&
                  XML_ERROR_XML_DECL == 30 && XML_ERROR_AMPLIFICATION_LIMIT_BREACH == 43,
              "kParserReasons holds the parser's reasons by their numbers");

// The parser's reason in Swedish.
std::string ParserReason(XML_Error code) {
    for (const TXmlParserReason& reason : kParserReasons)
        if (reason.Code == static_cast<int>(code)) return std::string(reason.Text);
    const XML_LChar* own = XML_ErrorString(code);
    return Format(kParserReasonOther, {static_cast<int>(code), own ? own : ""});
}

bool IsBlank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

std::string ScanEncodingDeclaration(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !std::strchr(" \t\r\n", text[5])) return {};
    text = text.substr(0, text.find("?>"));
    size_t pos = text.find("encoding");
    if (pos == std::string_view::npos) return {};
    pos += 8;
    auto skipBlanks = [&] {
        while (pos < text.size() && std::strchr(" \t\r\n", text[pos])) ++pos;
    };
    skipBlanks();
    if (pos >= text.size() || text[pos] != '=') return {};
    ++pos;
    skipBlanks();
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return {};
    size_t end = text.find(text[pos], pos + 1);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(pos + 1, end - pos - 1));
}

bool LooksLikeUtf16(std::string_view head) {
    return head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF" ||
           head.substr(0, 4) == std::string_view("<\0?\0", 4) ||
           head.substr(0, 4) == std::string_view("\0<\0?", 4);
}

// The encoding a file's declaration names, also in a UTF-16 file.
std::string DeclaredEncoding(std::string_view bytes) {
    std::string_view head = bytes.substr(0, 512);
    if (!LooksLikeUtf16(head)) return ScanEncodingDeclaration(head);
    const bool le = head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 4) == std::string_view("<\0?\0", 4);
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") head.remove_prefix(2);
    std::u16string wide;
    for (size_t i = 0; i + 1 < head.size(); i += 2) {
        auto lo = static_cast<unsigned char>(head[le ? i : i + 1]);
        auto hi = static_cast<unsigned char>(head[le ? i + 1 : i]);
        wide += static_cast<char16_t>(lo | hi << 8);
    }
    return ScanEncodingDeclaration(Utf16ToUtf8(wide));
}

bool IsWindows1252(std::string_view encoding) {
    return SameTextAscii(encoding, "WINDOWS-1252") || SameTextAscii(encoding, "CP1252");
}

// Whether the parser reads the encoding itself (or through the Windows-1252 table).
bool ReadByTheParser(std::string_view encoding) {
    for (std::string_view known : {"", "UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII"})
        if (SameTextAscii(encoding, known)) return true;
    return IsWindows1252(encoding);
}

int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    if (!IsWindows1252(name)) return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b)
        info->map[b] = static_cast<int>(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Turns bytes of another encoding into UTF-8 with the system's iconv, piece by piece.
class TToUtf8 {
public:
    explicit TToUtf8(const std::string& encoding) : cd_(iconv_open("UTF-8", encoding.c_str())) {}
    ~TToUtf8() {
        if (Usable()) iconv_close(cd_);
    }
    TToUtf8(const TToUtf8&) = delete;
    TToUtf8& operator=(const TToUtf8&) = delete;
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends what `bytes` (after what an earlier piece left unfinished) gives; false for a byte
    // sequence the encoding lacks, or an unfinished one at the end.
    bool Convert(std::string_view bytes, bool last, std::string& out) {
        pending_.append(bytes);
        char* in = pending_.data();
        size_t inLeft = pending_.size();
        while (inLeft > 0) {
            char buffer[16384];
            char* to = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &in, &inLeft, &to, &outLeft);
            out.append(buffer, static_cast<size_t>(to - buffer));
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            if (errno == EINVAL && !last) break;  // a character split between two pieces
            return false;
        }
        pending_.erase(0, pending_.size() - inLeft);
        return true;
    }

private:
    iconv_t cd_;
    std::string pending_;
};

}  // namespace

// Builds the tree from the parser's events. Blank text between markup is layout, not content, and
// is dropped; an element whose whole content is blank keeps it, so a value of blanks reads back.
// An element's single text stays in the element. The children of the open elements wait on one
// stack and get their list, exactly as long as needed, when their parent ends.
class TXmlTreeBuilder {
public:
    TXmlTreeBuilder(TXMLDocument& doc, XML_Parser parser) : store_(*doc.store_), parser_(parser) {
        open_.push_back(doc.documentNode_);
        openNumbers_.push_back(TXMLNodeStore::NumberOf(*doc.documentNode_));
        openLines_.push_back(0);
        firstChild_.push_back(0);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, StartElement, EndElement);
        XML_SetCharacterDataHandler(parser, Characters);
        XML_SetCommentHandler(parser, Comment);
        XML_SetProcessingInstructionHandler(parser, Instruction);
        XML_SetNamespaceDeclHandler(parser, NamespaceDeclaration, nullptr);
        XML_SetEntityDeclHandler(parser, EntityDeclaration);
        XML_SetSkippedEntityHandler(parser, SkippedEntity);
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetUnknownEncodingHandler(parser, UnknownEncoding, nullptr);
    }

    // Hands the document node its children once the whole document is read.
    void Finish() {
        store_.SetChildren(*open_.front(), children_.data(), children_.size());
        children_.clear();
    }

    bool Failed() const { return failed_; }
    const std::string& Reason() const { return reason_; }
    int Line() const { return line_; }
    int Column() const { return column_; }
    std::exception_ptr Thrown() const { return thrown_; }

    // Takes the parser's own error, unless a handler stopped it with one of ours.
    void TakeParserError() {
        if (failed_) return;
        const XML_Error code = XML_GetErrorCode(parser_);
        std::string reason = ParserReason(code);
        if (code == XML_ERROR_UNDEFINED_ENTITY) reason += kOnlyPredefined;
        if (code == XML_ERROR_TAG_MISMATCH && TagMismatch(reason)) return;
        Fail(std::move(reason));
    }

private:
    static TXmlTreeBuilder& Self(void* data) { return *static_cast<TXmlTreeBuilder*>(data); }

    // An end tag that closes another element than the open one, told as the operators know it:
    // the open element with its line and the end tag's name, at the end of the end tag.
    bool TagMismatch(const std::string&) {
        int offset = 0, size = 0;
        const char* context = XML_GetInputContext(parser_, &offset, &size);
        if (!context || open_.size() < 2 || offset < 0 || offset > size) return false;
        std::string_view rest(context + offset, static_cast<size_t>(size - offset));
        const size_t end = rest.find_first_of(" \t\r\n>");
        if (end == std::string_view::npos || end == 0) return false;
        const std::string endTag(rest.substr(0, end));
        Fail(Format(kTagMismatch, {open_.back()->NodeName(), static_cast<int>(openLines_.back()), endTag}));
        column_ += static_cast<int>(end) + 1;
        return true;
    }

    // Exceptions must not cross the parser's C frames: the first one is kept and raised afterwards.
    template <typename F>
    static void Guard(void* data, F&& f) {
        TXmlTreeBuilder& self = Self(data);
        if (self.failed_) return;
        try {
            f(self);
        } catch (...) {
            self.thrown_ = std::current_exception();
            self.Fail("");
        }
    }

    void Fail(std::string reason) {
        if (failed_) return;
        failed_ = true;
        line_ = static_cast<int>(XML_GetCurrentLineNumber(parser_));
        column_ = static_cast<int>(XML_GetCurrentColumnNumber(parser_)) + 1;
        reason_ = std::move(reason);
        XML_StopParser(parser_, XML_FALSE);
    }

    // The name as written: "prefix:local" from the parser's "uri SEP local SEP prefix".
    const TXMLNodeStore::TName* Name(const XML_Char* expanded) {
        const char* first = std::strchr(expanded, kNamespaceSeparator);
        if (!first) return store_.InternName(expanded);
        const char* local = first + 1;
        const char* second = std::strchr(local, kNamespaceSeparator);
        if (!second) return store_.InternName(local);
        scratch_.assign(second + 1);
        scratch_ += ':';
        scratch_.append(local, static_cast<size_t>(second - local));
        return store_.InternName(scratch_);
    }

    TXMLNode* Parent() const { return open_.back(); }
    bool ParentHasChildren() const { return children_.size() > firstChild_.back(); }

    void Append(TXMLNode* node) {
        node->parent_ = openNumbers_.back();
        children_.push_back(TXMLNodeStore::NumberOf(*node));
    }

    void FlushText(bool atEnd) {
        if (text_.empty()) return;
        TXMLNode* parent = Parent();
        const bool inElement = parent->NodeType() == TNodeType::ntElement;
        if (IsBlank(text_) && (!atEnd || ParentHasChildren() || !inElement)) {
            text_.clear();
            return;
        }
        if (atEnd && inElement && !ParentHasChildren()) {
            store_.SetNodeText(*parent, text_);
        } else {
            TXMLNode* node = store_.NewNode(TNodeType::ntText, nullptr);
            store_.SetNodeText(*node, text_);
            Append(node);
        }
        text_.clear();
    }

    static void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** atts) {
        Guard(data, [&](TXmlTreeBuilder& self) {
            self.FlushText(false);
            TXMLNode* element = self.store_.NewNode(TNodeType::ntElement, self.Name(name));
            self.Append(element);
            const size_t given = static_cast<size_t>(XML_GetSpecifiedAttributeCount(self.parser_)) / 2;
            const size_t count = self.namespaces_.size() + given;
            if (count > 0) {
                // Room for one more: an import writes the number it gave an item back to the
                // item as an attribute, which would otherwise move the run and leave the old one
                // unused (a record's element often carries one attribute, its key).
                TXMLNode::TAttributeBlock* attributes = self.store_.ReserveAttributes(*element, count + 1);
                TXMLAttribute* items = attributes->Items();
                size_t n = 0;
                for (auto& [declared, uri] : self.namespaces_)
                    new (&items[n++]) TXMLAttribute{&self.store_.InternName(declared)->Text, std::move(uri)};
                for (size_t i = 0; i < given; ++i)
                    new (&items[n++])
                        TXMLAttribute{&self.Name(atts[2 * i])->Text, std::string(atts[2 * i + 1])};
                attributes->Count = static_cast<uint32_t>(n);
                self.namespaces_.clear();
            }
            self.open_.push_back(element);
            self.openNumbers_.push_back(TXMLNodeStore::NumberOf(*element));
            self.openLines_.push_back(static_cast<int>(XML_GetCurrentLineNumber(self.parser_)));
            self.firstChild_.push_back(self.children_.size());
        });
    }

    static void XMLCALL EndElement(void* data, const XML_Char*) {
        Guard(data, [](TXmlTreeBuilder& self) {
            self.FlushText(true);
            const size_t first = self.firstChild_.back();
            self.store_.SetChildren(*self.open_.back(), self.children_.data() + first,
                                    self.children_.size() - first);
            self.children_.resize(first);
            self.open_.pop_back();
            self.openNumbers_.pop_back();
            self.openLines_.pop_back();
            self.firstChild_.pop_back();
        });
    }

    static void XMLCALL Characters(void* data, const XML_Char* s, int len) {
        Guard(data, [&](TXmlTreeBuilder& self) { self.text_.append(s, static_cast<size_t>(len)); });
    }

    static void XMLCALL Comment(void* data, const XML_Char* value) {
        Guard(data, [&](TXmlTreeBuilder& self) {
            self.FlushText(false);
            TXMLNode* node = self.store_.NewNode(TNodeType::ntComment, nullptr);
            self.store_.SetNodeText(*node, value);
            self.Append(node);
        });
    }

    static void XMLCALL Instruction(void* data, const XML_Char* target, const XML_Char* value) {
        Guard(data, [&](TXmlTreeBuilder& self) {
            self.FlushText(false);
            TXMLNode* node =
                self.store_.NewNode(TNodeType::ntProcessingInstr, self.store_.InternName(target));
            if (value) self.store_.SetNodeText(*node, value);
            self.Append(node);
        });
    }

    static void XMLCALL NamespaceDeclaration(void* data, const XML_Char* prefix, const XML_Char* uri) {
        Guard(data, [&](TXmlTreeBuilder& self) {
            self.namespaces_.emplace_back(prefix ? std::string("xmlns:") + prefix : std::string("xmlns"),
                                          uri ? uri : "");
        });
    }

    static void XMLCALL EntityDeclaration(void* data, const XML_Char* name, int, const XML_Char*, int,
                                          const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*) {
        Guard(data, [&](TXmlTreeBuilder& self) {
            self.Fail(Format(kEntityDeclared, {name}) + std::string(kOnlyPredefined));
        });
    }

    static void XMLCALL SkippedEntity(void* data, const XML_Char* name, int parameterEntity) {
        if (parameterEntity) return;  // an unread subset's references: nothing of it is read
        Guard(data, [&](TXmlTreeBuilder& self) {
            self.Fail(Format(kEntityNotDefined, {name}) + std::string(kOnlyPredefined));
        });
    }

    TXMLNodeStore& store_;
    XML_Parser parser_;
    std::vector<TXMLNode*> open_;
    std::vector<uint32_t> openNumbers_;  // the open nodes' numbers, which their children keep
    std::vector<int> openLines_;      // per open element: the line of its start tag
    std::vector<size_t> firstChild_;  // per open node: where its children begin in children_
    std::vector<uint32_t> children_;  // by number
    std::vector<std::pair<std::string, std::string>> namespaces_;  // declared by the next element
    std::string text_;
    std::string scratch_;
    bool failed_ = false;
    int line_ = 0;
    int column_ = 0;
    std::string reason_;
    std::exception_ptr thrown_;
};

namespace {

struct TParserDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
using TParser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, TParserDeleter>;

}  // namespace

// Reads the document from `feed`, which calls its argument with each piece of the input in order.
// With `forceUtf8` the input is UTF-8 whatever its declaration says; the declaration names the
// document's encoding either way.
class TXmlLoad {
public:
    TXmlLoad(TXMLDocument& doc, std::string_view sourceName) : doc_(doc), sourceName_(sourceName) {}

    void Run(const std::function<void(const TBytePieceSink&)>& feed, bool forceUtf8) {
        try {
            Load(feed, forceUtf8);
        } catch (...) {
            // A document read in part is no document; one whose file could not be opened is kept.
            if (started_) doc_.SetActive(false);
            throw;
        }
    }

private:
    void Load(const std::function<void(const TBytePieceSink&)>& feed, bool forceUtf8) {
        bool& started = started_;
        std::string head;
        std::string converted;
        std::unique_ptr<TToUtf8> toUtf8;
        TParser parser;
        std::unique_ptr<TXmlTreeBuilder> builder;
        auto start = [&](std::string_view firstBytes) {
            started = true;
            doc_.Reset();
            encoding_ =
                forceUtf8 ? ScanEncodingDeclaration(firstBytes.substr(0, 512)) : DeclaredEncoding(firstBytes);
            const char* inputEncoding = forceUtf8 ? "UTF-8" : nullptr;
            if (!forceUtf8 && !ReadByTheParser(encoding_)) {
                toUtf8 = std::make_unique<TToUtf8>(encoding_);
                if (!toUtf8->Usable()) Fail(1, 1, Format(kUnsupportedEncoding, {encoding_}));
                inputEncoding = "UTF-8";
            }
            parser.reset(XML_ParserCreateNS(inputEncoding, kNamespaceSeparator));
            if (!parser) throw std::bad_alloc();
            builder = std::make_unique<TXmlTreeBuilder>(doc_, parser.get());
        };
        auto parse = [&](std::string_view bytes, bool last) {
            if (toUtf8) {
                converted.clear();
                if (!toUtf8->Convert(bytes, last, converted))
                    Fail(static_cast<int>(XML_GetCurrentLineNumber(parser.get())), 0,
                         Format(kNotOfEncoding, {encoding_}));
                bytes = converted;
            }
            const XML_Status status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                                                last ? XML_TRUE : XML_FALSE);
            if (status != XML_STATUS_OK) {
                builder->TakeParserError();
                Stop(*builder);
            }
        };
        feed([&](std::string_view piece) {
            while (!piece.empty()) {
                // Pieces go to the parser in parts its int length can carry.
                const std::string_view part = piece.substr(0, kPieceBytes);
                piece.remove_prefix(part.size());
                if (!started) {
                    // The declaration is read from the first bytes: they wait for a full head.
                    head.append(part);
                    if (head.size() < 512) continue;
                    start(head);
                    parse(head, false);
                    head.clear();
                    head.shrink_to_fit();
                    continue;
                }
                parse(part, false);
            }
        });
        if (!started) {
            if (head.empty()) {
                doc_.SetActive(false);
                Fail(1, 1, std::string(kDocumentEmpty));
            }
            start(head);
            parse(head, false);
        }
        parse({}, true);
        if (builder->Thrown() || builder->Failed()) Stop(*builder);
        builder->Finish();
        doc_.encoding_ = encoding_;
    }

    [[noreturn]] void Stop(const TXmlTreeBuilder& builder) {
        if (builder.Thrown()) {
            doc_.SetActive(false);
            std::rethrow_exception(builder.Thrown());
        }
        Fail(builder.Line(), builder.Column(),
             builder.Reason().empty() ? std::string(kNotWellFormed) : builder.Reason());
    }

    [[noreturn]] void Fail(int line, int column, const std::string& reason) {
        doc_.SetActive(false);
        std::string message = sourceName_.empty() ? std::string() : std::string(sourceName_) + ": ";
        message += Format(kParseFailedAt, {line, column, reason});
        throw EXMLParseError(std::move(message), line, column, reason);
    }

    TXMLDocument& doc_;
    std::string_view sourceName_;
    std::string encoding_;
    bool started_ = false;
};

void TXMLDocument::ParseInto(std::string_view bytes, std::string_view sourceName, bool forceUtf8) {
    TXmlLoad(*this, sourceName).Run([&](const TBytePieceSink& sink) { sink(bytes); }, forceUtf8);
}

void TXMLDocument::ParseFile(const std::string& fileName) {
    ParsePieces([&](const TBytePieceSink& sink) { ReadFileInPieces(fileName, sink, kPieceBytes); }, fileName);
}

void TXMLDocument::ParsePieces(const TBytePieces& pieces, const std::string& sourceName) {
    TXmlLoad(*this, sourceName).Run(pieces, false);
}

}  // namespace tv
