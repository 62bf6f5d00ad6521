// The DOM writer: serializes a node and its subtree as XML text through an
// XMLFormatter, with its features, output encoding, new-line text, filter
// and error handler. Made by the DOM implementation from the global
// allocator, given back with release. A writer belongs to one thread and
// writes one node at a time.
#ifndef TOLVAR_DOM_IMPL_DOMWRITERIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMWRITERIMPL_HPP

#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/framework/XMLFormatter.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/ValueVectorOf.hpp>

namespace tolvar {

class DOMAttr;
class DOMWriterNamespaceScope;
class MemoryManager;

class DOMWriterImpl : public DOMWriter {
public:
    explicit DOMWriterImpl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DOMWriterImpl() override;

    bool canSetFeature(const XMLCh* const featName, bool state) const override;
    void setFeature(const XMLCh* const featName, bool state) override;
    bool getFeature(const XMLCh* const featName) const override;

    void setEncoding(const XMLCh* const encoding) override;
    void setNewLine(const XMLCh* const newLine) override;
    void setErrorHandler(DOMErrorHandler* errorHandler) override;
    void setFilter(DOMWriterFilter* filter) override;

    const XMLCh* getEncoding() const override;
    const XMLCh* getNewLine() const override;
    DOMErrorHandler* getErrorHandler() const override;
    DOMWriterFilter* getFilter() const override;

    bool writeNode(XMLFormatTarget* const destination, const DOMNode& nodeToWrite) override;
    XMLCh* writeToString(const DOMNode& nodeToWrite) override;
    // Deletes the writer.
    void release() override;

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    DOMWriterImpl(const DOMWriterImpl&) = delete;
    DOMWriterImpl& operator=(const DOMWriterImpl&) = delete;

    enum FeatureIndex {
        CANONICAL_FORM_ID = 0,
        DISCARD_DEFAULT_CONTENT_ID = 1,
        ENTITIES_ID = 2,
        FORMAT_PRETTY_PRINT_ID = 3,
        NORMALIZE_CHARACTERS_ID = 4,
        SPLIT_CDATA_SECTIONS_ID = 5,
        VALIDATION_ID = 6,
        WHITESPACE_IN_ELEMENT_CONTENT_ID = 7,
        BYTE_ORDER_MARK_ID = 8,
        kFeatureCount = 9
    };

    // What a piece of content may hold and how it is escaped: text and
    // attribute values take references, markup (names, comments,
    // processing instructions, CDATA, declarations) takes none.
    enum Context {
        TextContext = 0,
        AttrContext = 1,
        MarkupContext = 2,
        kContextCount = 3
    };

    // What the walk still owes a node whose children it is writing.
    enum FrameKind {
        ElementFrame,
        SkippedFrame,
        DocumentFrame,
        ReferenceFrame
    };

    struct Frame {
        const DOMNode* parent;
        // The child written last, or null before the first.
        const DOMNode* child;
        int childLevel;
        int lineCount;
        FrameKind kind;
        // The children are written as they stand: no line breaks or
        // indentation among them, white-space text kept.
        bool exact;
    };

    // The index of a feature name, or -1.
    static int featureIndex(const XMLCh* const featName);
    bool isOn(const FeatureIndex index) const { return (fFeatures >> index) & 1; }
    // DOMException 8 naming featName; its text stays until the next refusal.
    [[noreturn]] void throwUnknownFeature(const XMLCh* const featName) const;

    void initSession(const DOMNode* const nodeToWrite);
    void setUpTables();
    void endSession();

    void processNode(const DOMNode* const nodeToWrite);
    void processNode(const DOMNode* const nodeToWrite, const int level);
    // Writes one node; a node with children to write pushes a frame.
    // exact: the node stands in content that is written as it stands.
    void visit(const DOMNode* const node, const int level, const bool exact);
    void pushFrame(const DOMNode* const parent, const int childLevel, const int lineCount, const FrameKind kind,
        const bool exact);
    // Pretty printing touches only element-only content: a node with
    // character data or entity references among its children keeps them,
    // and its whole subtree, as they stand.
    static bool hasTextContent(const DOMNode* const parent);
    void finish(const Frame& frame);
    short checkFilter(const DOMNode* const node) const;

    void processBOM();
    void writeDeclaration(const DOMNode* const document);
    void writeElementStart(const DOMNode* const element, const short action, const int level, const bool exact);
    void writeStartTagBody(const DOMNode* const element);
    void writeAttribute(const DOMNode* const element, const DOMAttr* const attr);
    void writeNamespaceDecl(const DOMNode* const node, const XMLCh* const prefix, const XMLCh* const uri);
    const XMLCh* generatePrefix();
    void writeText(const DOMNode* const node);
    void writeComment(const DOMNode* const node, const int level);
    void writeProcessingInstruction(const DOMNode* const node, const int level);
    void writeEntityReference(const DOMNode* const node);
    void writeDocumentType(const DOMNode* const node, const int level);
    void writeEntity(const DOMNode* const node);
    void writeId(const DOMNode* const node, const XMLCh* const id);

    void writeCDATASection(const DOMNode* const node, const int level);
    void procCdataSection(const DOMNode* const node, const XMLCh* const data, const unsigned int length,
        const int level);
    void procUnrepCharInCdataSection(const DOMNode* const node, const XMLCh* const segment,
        const unsigned int length, const int level);

    void printNewLine();
    void printIndent(const int level);
    void leadingLines(const int level);

    // Errors: the code form loads the DOM message and stops the call when
    // the error is fatal or the handler declines; the message form only
    // reports and counts.
    bool reportError(const DOMNode* const node, const short severity, const int code);
    bool reportError(const DOMNode* const node, const short severity, const XMLCh* const message);

    // Output. Pieces gather in the stage, already escaped, and reach the
    // formatter with EscapeNone. For a Unicode form every character can be
    // written, so the stage is handed on only when full; for a byte
    // encoding each piece goes on its own, with the handling of
    // unrepresentable characters it asks for.
    void startPiece(const DOMNode* const node, const XMLFormatter::UnRepFlags unrep)
    {
        fPieceNode = node;
        fPieceUnRep = unrep;
    }
    void endPiece()
    {
        if (!fEveryChar)
            flushStage();
    }
    void flushStage();
    void flushStageQuietly();
    void makeRoom(const unsigned int units)
    {
        if (kStageUnits - fStageLength < units)
            flushStage();
    }
    void putLiteral(const XMLCh* text, unsigned int length);
    void putLiteral(const XMLCh* const text);
    void putChar(const XMLCh ch)
    {
        makeRoom(1);
        fStage[fStageLength++] = ch;
        fBrackets = 0;
    }
    void putCharRef(const unsigned int value);
    // Checks and escapes [text, end) for the context; a character XML does
    // not allow is error 7, a surrogate without partner the formatter's 90.
    void putContent(const XMLCh* text, const XMLCh* const end, const Context context);
    void putContent(const XMLCh* const text, const Context context);
    // A name: checked like markup, with a quick copy of the plain ones.
    void putName(const XMLCh* const name);
    // A piece of its own: the piece's node, what it writes under.
    void putGuarded(const DOMNode* const node, const XMLCh* const text);
    [[noreturn]] void refuseLoneSurrogate(const XMLCh ch);

    static constexpr unsigned int kStageUnits = 4096;
    // Longest single addition: a reference "&#x10FFFF;" or a pair.
    static constexpr unsigned int kMaxAddition = 10;
    // Names up to this long take the quick copy.
    static constexpr unsigned int kShortName = 64;

    unsigned int fFeatures;
    XMLCh* fEncoding;
    XMLCh* fNewLine;
    DOMErrorHandler* fErrorHandler;
    DOMWriterFilter* fFilter;
    const XMLCh* fDocVersion;
    const XMLCh* fCallEncoding;
    const XMLCh* fCallNewLine;
    XMLFormatter* fFormatter;
    int fErrorCount;
    int fLineCount;
    DOMWriterNamespaceScope* fPrefixMapStack;
    MemoryManager* fMemoryManager;

    // Refusal text of the last DOMException 8 or 9.
    mutable XMLCh* fRefusal;
    // The names NS1, NS2, ... made so far, for attributes that need a
    // prefix of their own.
    ValueVectorOf<XMLCh*> fGeneratedPrefixes;
    ValueVectorOf<Frame> fWalk;
    // Per call: the document is version 1.1; what each unit below 0x100
    // needs in each context; U+2028 where it is a reference, else 0.
    bool fVersion11;
    XMLByte fClass[kContextCount][256];
    XMLCh fLineSeparator[kContextCount];
    bool fEveryChar;
    // format-pretty-print for the call, and whether it applies where the
    // walk is now.
    bool fPrettyCall;
    bool fPretty;
    // Output text ends in this many "]" (up to 2), so a ">" that follows
    // in text must be escaped.
    unsigned int fBrackets;
    const DOMNode* fPieceNode;
    XMLFormatter::UnRepFlags fPieceUnRep;
    XMLCh* fStage;
    unsigned int fStageLength;
};

} // namespace tolvar

#endif
