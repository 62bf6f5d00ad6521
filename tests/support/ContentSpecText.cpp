/*
 * Turns short texts into content-specification trees and child-name lists, expands leaf bounds
 * into plain nodes, and writes trees back as text. SpecParser is a recursive-descent parser whose
 * methods share one cursor, fPos: particle reads a name or a group in parentheses, name and
 * wildcard build the leaves, and bounded and repeated look at what directly follows. Suffixes
 * therefore come in a fixed order: URI id, wildcard word, bounds, then ?, * or +. Nodes travel
 * upwards as raw pointers, and the caller owns the finished tree.
 */
#include "support/ContentSpecText.hpp"

#include "support/TestStrings.hpp"
#include "support/TextCursor.hpp"

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>

#include <cctype>
#include <stdexcept>

namespace tolvar::test {

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

class SpecParser : private TextCursor {
public:
    SpecParser(const std::string& text, MemoryManager* manager, Chain chain)
        : TextCursor(text)
        , fManager(manager)
        , fChain(chain)
    {
    }

    ContentSpecNode* parse()
    {
        // Held while expectEnd runs, because text left over after the particle makes it throw and
        // the tree must then be deleted.
        std::unique_ptr<ContentSpecNode> node(particle());
        expectEnd();
        return node.release();
    }

private:
    // Reads an optional "{n}" at the cursor. For "a{12}" the cursor stands on the brace, 12 is
    // returned and the cursor moves past "}". Without a brace the cursor stays put and the given
    // default is returned.
    unsigned int uriSuffix(const unsigned int otherwise)
    {
        if (fPos >= fText.size() || fText[fPos] != '{')
            return otherwise;
        const std::size_t close = fText.find('}', fPos);
        if (close == std::string::npos)
            fail("unclosed URI id");
        const unsigned int uri = static_cast<unsigned int>(std::stoul(fText.substr(fPos + 1, close - fPos - 1)));
        fPos = close + 1;
        return uri;
    }

    // Called once "##" has been taken. "##other{3}~lax[0,2]" gives AnyOther with URI 3, then adds
    // 0x10 to the kind, and bounded sets 0 and 2.
    ContentSpecNode* wildcard()
    {
        int kind;
        if (takeWord("any"))
            kind = ContentSpecNode::Any;
        else if (takeWord("other"))
            kind = ContentSpecNode::AnyOther;
        else if (takeWord("ns"))
            kind = ContentSpecNode::AnyNamespace;
        else
            fail("unknown wildcard");
        const unsigned int uri = uriSuffix(0);
        if (takeWord("~lax"))
            kind |= 0x10;
        else if (takeWord("~skip"))
            kind |= 0x20;
        QName name(XStr(""), XStr(""), uri, fManager);
        ContentSpecNode* const node = new (fManager) ContentSpecNode(&name, fManager);
        // The node is built from a name alone, so the wildcard kind, with its lax or skip bit, has
        // to be set afterwards.
        node->setType(static_cast<NodeTypes>(kind));
        return bounded(node);
    }

    ContentSpecNode* name()
    {
        skipBlanks();
        if (takeWord("##"))
            return wildcard();
        // Tested before the name scan, since "#" is not a name character. This leaf returns
        // without going through bounded, so "#PCDATA" takes no bounds.
        if (takeWord("#PCDATA")) {
            QName* const pcdata = new (fManager) QName(XStr(""), XStr(""), XMLElementDecl::fgPCDataElemId, fManager);
            return new (fManager) ContentSpecNode(pcdata, false, fManager);
        }
        const std::size_t begin = fPos;
        // The colon is part of the name, so "p:a{3}" gives the raw name "p:a" and stops at the
        // brace for uriSuffix.
        while (fPos < fText.size()
            && (std::isalnum(static_cast<unsigned char>(fText[fPos])) || fText[fPos] == ':' || fText[fPos] == '_'
                || fText[fPos] == '-' || fText[fPos] == '.'))
            ++fPos;
        if (fPos == begin)
            fail("expected a name");
        const std::string raw = fText.substr(begin, fPos - begin);
        const unsigned int uri = uriSuffix(0);
        QName qname(XStr(raw.c_str()), uri, fManager);
        return bounded(new (fManager) ContentSpecNode(&qname, fManager));
    }

    // "[min,max]" after a leaf sets its own bounds; "*" is unbounded.
    ContentSpecNode* bounded(ContentSpecNode* node)
    {
        if (fPos >= fText.size() || fText[fPos] != '[')
            return node;
        const std::size_t comma = fText.find(',', fPos);
        const std::size_t close = fText.find(']', fPos);
        // Both searches run to the end of the text, so the comma found may belong to something
        // later. In "a[2],b" it lies after the bracket, which is refused.
        if (comma == std::string::npos || close == std::string::npos || comma > close) {
            delete node;
            fail("malformed bounds");
        }
        const std::string max = fText.substr(comma + 1, close - comma - 1);
        node->setMinOccurs(std::stoi(fText.substr(fPos + 1, comma - fPos - 1)));
        node->setMaxOccurs(max == "*" ? -1 : std::stoi(max));
        fPos = close + 1;
        return node;
    }

    // Wraps the node in one unary node if ?, * or + stands at the cursor. Only one such sign is
    // taken; a second is left for the caller, which does not accept it there.
    ContentSpecNode* repeated(ContentSpecNode* node)
    {
        if (fPos >= fText.size())
            return node;
        NodeTypes type;
        switch (fText[fPos]) {
        case '?':
            type = ContentSpecNode::ZeroOrOne;
            break;
        case '*':
            type = ContentSpecNode::ZeroOrMore;
            break;
        case '+':
            type = ContentSpecNode::OneOrMore;
            break;
        default:
            return node;
        }
        ++fPos;
        return new (fManager) ContentSpecNode(type, node, 0, true, true, fManager);
    }

    ContentSpecNode* particle()
    {
        if (!take('('))
            return repeated(name());
        std::vector<ContentSpecNode*> items;
        // Leaf here means that no separator has been seen yet. The first one fixes the group type,
        // and a different one later, as in "(a,b|c)", is an error.
        NodeTypes groupType = ContentSpecNode::Leaf;
        try {
            items.push_back(particle());
            while (!take(')')) {
                NodeTypes separator;
                if (take(','))
                    separator = ContentSpecNode::Sequence;
                else if (take('|'))
                    separator = ContentSpecNode::Choice;
                else if (take('&'))
                    separator = ContentSpecNode::All;
                else
                    fail("expected a separator or ')'");
                if (groupType != ContentSpecNode::Leaf && groupType != separator)
                    fail("mixed separators");
                groupType = separator;
                items.push_back(particle());
            }
        } catch (...) {
            // The items are raw pointers that no node holds yet, so a failure at any depth has to
            // delete those already read at this level.
            for (ContentSpecNode* item : items)
                delete item;
            throw;
        }
        // Parentheses around a single particle add no node: "(a)" is just the leaf, and "(a?)*" is
        // a ZeroOrMore over a ZeroOrOne.
        if (items.size() == 1)
            return repeated(items[0]);

        ContentSpecNode* group;
        if (fChain == Chain::Right) {
            group = items.back();
            // For "(a,b,c)" the group starts as c, then becomes (b,c) and finally (a,(b,c)). The
            // decrement inside the test lets the unsigned index reach 0 and stop there.
            for (std::size_t index = items.size() - 1; index-- > 0;)
                group = new (fManager) ContentSpecNode(groupType, items[index], group, true, true, fManager);
        } else {
            // The same text chained to the left becomes ((a,b),c).
            group = items.front();
            for (std::size_t index = 1; index < items.size(); ++index)
                group = new (fManager) ContentSpecNode(groupType, group, items[index], true, true, fManager);
        }
        return repeated(group);
    }

    MemoryManager* fManager;
    Chain fChain;
};

} // namespace

ContentSpecNode* parseSpec(const std::string& text, MemoryManager* manager, Chain chain)
{
    return SpecParser(text, manager, chain).parse();
}

std::unique_ptr<ContentSpecNode> specOf(const std::string& text, MemoryManager* manager, Chain chain)
{
    return std::unique_ptr<ContentSpecNode>(parseSpec(text, manager, chain));
}

namespace {

// The copy constructor brings the bounds along, so they are reset to 1, 1; otherwise the expanded
// tree would still carry the range.
ContentSpecNode* copyLeaf(const ContentSpecNode& leaf, MemoryManager* manager)
{
    ContentSpecNode* const copy = new (manager) ContentSpecNode(leaf);
    copy->setMinOccurs(1);
    copy->setMaxOccurs(1);
    return copy;
}

ContentSpecNode* node(const NodeTypes type, ContentSpecNode* first, ContentSpecNode* second, MemoryManager* manager)
{
    return new (manager) ContentSpecNode(type, first, second, true, true, manager);
}

} // namespace

ContentSpecNode* expandBounds(const ContentSpecNode& tree, MemoryManager* manager)
{
    const NodeTypes type = tree.getType();
    // Inner nodes are rebuilt with the same type around expanded children. Only leaves have their
    // bounds read, and a unary node keeps a null second child.
    if (tree.getFirst()) {
        std::unique_ptr<ContentSpecNode> first(expandBounds(*tree.getFirst(), manager));
        ContentSpecNode* const second = tree.getSecond() ? expandBounds(*tree.getSecond(), manager) : 0;
        return node(type, first.release(), second, manager);
    }
    const int min = tree.getMinOccurs();
    const int max = tree.getMaxOccurs();
    if (min == 1 && max == 1)
        return copyLeaf(tree, manager);
    const auto optional = [&] { return node(ContentSpecNode::ZeroOrOne, copyLeaf(tree, manager), 0, manager); };
    ContentSpecNode* result;
    if (max == -1) {
        // The repeating node comes last and the required copies are put in front of it. For (3,
        // unbounded) the loop runs twice, giving (a,(a,a+)).
        result = node(min == 0 ? ContentSpecNode::ZeroOrMore : ContentSpecNode::OneOrMore, copyLeaf(tree, manager), 0,
            manager);
        for (int index = 1; index < min; ++index)
            result = node(ContentSpecNode::Sequence, copyLeaf(tree, manager), result, manager);
        return result;
    }
    // Bounded ranges grow to the left instead. (2, 4) starts as a, becomes (a,a), then gains a?
    // for indexes 2 and 3. With a minimum of 0 the first a? is already one of the max copies, so
    // the last loop starts at 1: (0, 3) adds two more.
    result = min == 0 ? optional() : copyLeaf(tree, manager);
    for (int index = 1; index < min; ++index)
        result = node(ContentSpecNode::Sequence, result, copyLeaf(tree, manager), manager);
    for (int index = min == 0 ? 1 : min; index < max; ++index)
        result = node(ContentSpecNode::Sequence, result, optional(), manager);
    return result;
}

std::string formatted(const ContentSpecNode& node)
{
    // The buffer uses the tree's own memory manager, so a counting manager sees this allocation
    // too.
    XMLBuffer buffer(1023, node.getMemoryManager());
    node.formatSpec(buffer);
    return narrow(buffer.terminatedText());
}

// Splits at blanks, and a run of them yields no empty names. Each QName is owned by the list and
// deleted in the destructor.
Children::Children(const std::string& text, MemoryManager* manager)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string token = text.substr(pos, end - pos);
        pos = end;
        if (token == "#") {
            fNames.push_back(new (manager) QName(XStr(""), XStr(""), XMLElementDecl::fgPCDataElemId, manager));
            continue;
        }
        unsigned int uri = 0;
        const std::size_t brace = token.find('{');
        if (brace != std::string::npos) {
            // std::stoul stops at the closing brace, so "b{2}" gives 2; the erase then cuts the
            // token back to "b".
            uri = static_cast<unsigned int>(std::stoul(token.substr(brace + 1)));
            token.erase(brace);
        }
        fNames.push_back(new (manager) QName(XStr(token.c_str()), uri, manager));
    }
}

Children::~Children()
{
    for (QName* name : fNames)
        delete name;
}

} // namespace tolvar::test
