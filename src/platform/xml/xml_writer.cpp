#include "platform/xml/xml_writer.h"

#include <array>
#include <vector>

#include "platform/rtl/ascii_case.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/format.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xml_messages.h"
#include "platform/xml/xml_node_store.h"

namespace tv {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct CharsetName {
    std::string_view name;
    TXmlCharset charset;
};
constexpr CharsetName kCharsetNames[] = {
    {"", TXmlCharset::Utf8},
    {"UTF-8", TXmlCharset::Utf8},
    {"UTF8", TXmlCharset::Utf8},
    {"ISO-8859-1", TXmlCharset::Latin1},
    {"ISO8859-1", TXmlCharset::Latin1},
    {"ISO_8859-1", TXmlCharset::Latin1},
    {"ISO-LATIN-1", TXmlCharset::Latin1},
    {"LATIN1", TXmlCharset::Latin1},
    {"WINDOWS-1252", TXmlCharset::Cp1252},
    {"CP1252", TXmlCharset::Cp1252},
    {"UTF-16", TXmlCharset::Utf16LE},
    {"UTF16", TXmlCharset::Utf16LE},
};

// Which ASCII bytes need an entity in text and in attribute values; every byte above ASCII is
// marked kAboveAscii (a charset of single bytes writes it otherwise).
enum Escape : unsigned char { kPlain = 0, kText = 1, kAttribute = 2, kAboveAscii = 4 };
constexpr std::array<unsigned char, 256> MakeEscapeTable() {
    std::array<unsigned char, 256> t{};
    t['<'] = t['>'] = t['&'] = t['\r'] = kText | kAttribute;
    t['"'] = t['\t'] = t['\n'] = kAttribute;
    for (int b = 0x80; b < 0x100; ++b) t[b] = kAboveAscii;
    return t;
}
constexpr auto kEscapeTable = MakeEscapeTable();

void AppendReference(std::string& out, char32_t c) {
    char buf[16];
    char* end = buf + sizeof buf;
    char* p = end;
    *--p = ';';
    do {
        *--p = static_cast<char>('0' + c % 10);
        c /= 10;
    } while (c);
    *--p = '#';
    *--p = '&';
    out.append(p, end);
}

void AppendEntity(std::string& out, char c) {
    switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            AppendReference(out, static_cast<unsigned char>(c));
            break;  // tab, LF, CR
    }
}

}  // namespace

// What the writer reads of a node beyond its public face.
class TXmlWriterAccess {
public:
    // Whether the node's name is ASCII only, known once for each name of the document.
    static bool AsciiName(const TXMLNode& node) { return node.Store().NameIsAscii(node.nameNumber_); }
};

namespace {

class Writer {
public:
    Writer(TXmlCharset charset, bool indent, std::string& out, const TBytePieceSink* pieces,
           const TXmlSpooled* spooled)
        : charset_(charset),
          singleBytes_(charset != TXmlCharset::Utf8 && charset != TXmlCharset::Utf16LE),
          indent_(indent),
          out_(out),
          pieces_(pieces),
          spooled_(spooled) {}

    void Document(const TXMLNode& doc, std::string_view encoding) {
        out_ += "<?xml version=\"1.0\"";
        if (!encoding.empty()) {
            out_ += " encoding=\"";
            out_ += encoding;
            out_ += '"';
        }
        out_ += "?>";
        out_ += kLineEnd;
        for (const TXMLNode* child : doc.ChildNodes()) Node(*child, 0, indent_);
        if (!indent_) out_ += kLineEnd;
        if (pieces_) HandOver();
    }

    void Node(const TXMLNode& root, size_t rootDepth) { Node(root, rootDepth, indent_); }

private:
    // Written as an explicit stack: trees built in code have no depth limit.
    struct Open {
        const TXMLNode* element;
        TXMLNodeList children;  // taken once: the document keeps them as numbers
        size_t next;
        size_t depth;
    };

    void Node(const TXMLNode& root, size_t rootDepth, bool layout) {
        std::vector<Open> stack;
        const TXMLNode* node = &root;
        size_t depth = rootDepth;
        for (;;) {
            if (pieces_ && out_.size() >= kXmlPieceBytes) HandOver();
            if (node) {
                if (StartNode(*node, depth, layout)) stack.push_back({node, node->ChildNodes(), 0, depth});
            }
            if (stack.empty()) return;
            Open& top = stack.back();
            if (top.next < top.children.size()) {
                node = top.children[top.next++];
                depth = top.depth + 1;
                continue;
            }
            Indent(top.depth, layout);
            EndTag(*top.element, layout);
            stack.pop_back();
            node = nullptr;
        }
    }

    // Writes a node whole, or an element's start tag; true when its children follow on lines.
    bool StartNode(const TXMLNode& node, size_t depth, bool layout) {
        Indent(depth, layout);
        switch (node.NodeType()) {
            case TNodeType::ntText:
                Chars(node.Text(), kText);
                return false;
            case TNodeType::ntComment:
                out_ += "<!--";
                Chars(node.Text(), kPlain, false);
                out_ += "-->";
                LineEnd(layout);
                return false;
            case TNodeType::ntProcessingInstr:
                out_ += "<?";
                Chars(node.NodeName(), kPlain, false);
                if (!node.Text().empty()) {
                    out_ += ' ';
                    Chars(node.Text(), kPlain, false);
                }
                out_ += "?>";
                LineEnd(layout);
                return false;
            case TNodeType::ntDocument:
                return false;
            case TNodeType::ntElement:
                break;
        }
        out_ += '<';
        Name(node);
        for (const auto& a : node.Attributes()) {
            out_ += ' ';
            Chars(*a.Name, kPlain, false);
            out_ += "=\"";
            Chars(a.Value, kAttribute);
            out_ += '"';
        }
        if (node.IsTextElement()) {
            // Text content keeps its exact characters: the whole element goes on one line.
            out_ += '>';
            Chars(node.Text(), kText);
            EndTag(node, layout);
            return false;
        }
        const auto children = node.ChildNodes();
        const TSpoolFile* spool = spooled_ ? (*spooled_)(node) : nullptr;
        if (spool && spool->Empty()) spool = nullptr;
        if (children.empty() && !spool) {
            out_ += "/>";
            LineEnd(layout);
            return false;
        }
        out_ += '>';
        bool holdsText = false;
        for (const TXMLNode* child : children)
            if (child->NodeType() == TNodeType::ntText) holdsText = true;
        if (!layout || !holdsText) {
            LineEnd(layout);
            if (spool) Replay(*spool);
            return true;
        }
        TV_DEBUG_CHECK(!spool, "an element holding text is never spooled");
        // Mixed content keeps its exact characters too.
        for (const TXMLNode* child : children) Node(*child, 0, false);
        EndTag(node, layout);
        return false;
    }

    void EndTag(const TXMLNode& node, bool layout) {
        out_ += "</";
        Name(node);
        out_ += '>';
        LineEnd(layout);
    }

    void HandOver() {
        (*pieces_)(out_);
        out_.clear();
    }

    // The spooled bytes go out as they are, after what is written so far.
    void Replay(const TSpoolFile& spool) {
        if (!pieces_) {
            spool.Replay([this](std::string_view piece) { out_.append(piece); });
            return;
        }
        if (!out_.empty()) HandOver();
        spool.Replay(*pieces_);
    }

    void Indent(size_t depth, bool layout) {
        if (layout) out_.append(depth, '\t');
    }
    void LineEnd(bool layout) {
        if (layout) out_ += kLineEnd;
    }

    // An element's name: as it is unless a character above ASCII goes into a charset of single
    // bytes (a name holds no character that needs an entity).
    void Name(const TXMLNode& node) {
        if (!singleBytes_ || TXmlWriterAccess::AsciiName(node))
            out_ += node.NodeName();
        else
            Chars(node.NodeName(), kPlain, false);
    }

    // Appends text with the escapes of `context`, in the output charset. Names, comments and
    // instructions cannot hold references: a character the charset lacks is refused there.
    void Chars(std::string_view s, unsigned char context, bool references = true) {
        // The bytes that are not copied as they are: a run of the others goes out in one append.
        const unsigned char special = context | (singleBytes_ ? kAboveAscii : kPlain);
        const char* const end = s.data() + s.size();
        const char* run = s.data();
        for (;;) {
            const char* at = run;
            while (at != end && !(kEscapeTable[static_cast<unsigned char>(*at)] & special)) ++at;
            out_.append(run, static_cast<size_t>(at - run));
            if (at == end) return;
            const auto b = static_cast<unsigned char>(*at);
            if (b < 0x80) {
                AppendEntity(out_, static_cast<char>(b));
                run = at + 1;
                continue;
            }
            size_t i = static_cast<size_t>(at - s.data());
            char32_t c = NextUtf8(s, i);
            int byte =
                charset_ == TXmlCharset::Latin1 ? (c <= 0xFF ? static_cast<int>(c) : -1) : UnicodeToCp1252(c);
            if (byte >= 0)
                out_ += static_cast<char>(byte);
            else if (references)
                AppendReference(out_, c);
            else
                throw EXMLDocError(Format(kEncodingCannotCarry, {s}));
            run = s.data() + i;
        }
    }

    TXmlCharset charset_;
    bool singleBytes_;  // Latin-1 or Windows-1252: a character above ASCII is a byte of its own
    bool indent_;
    std::string& out_;
    const TBytePieceSink* pieces_;
    const TXmlSpooled* spooled_;
};

}  // namespace

TXmlCharset XmlCharsetForEncoding(std::string_view encoding) {
    for (const auto& c : kCharsetNames)
        if (SameTextAscii(c.name, encoding)) return c.charset;
    throw EXMLDocError(Format(kUnknownSaveEncoding, {encoding}));
}

void WriteXmlDocument(const TXMLNode& documentNode, std::string_view encoding, bool indent,
                      TXmlCharset charset, std::string& out, const TBytePieceSink* pieces,
                      const TXmlSpooled* spooled) {
    Writer(charset, indent, out, pieces, spooled).Document(documentNode, encoding);
}

void WriteXmlNode(const TXMLNode& node, size_t depth, bool indent, TXmlCharset charset, std::string& out) {
    Writer(charset, indent, out, nullptr, nullptr).Node(node, depth);
}

}  // namespace tv
