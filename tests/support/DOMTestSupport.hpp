// Helpers for the DOM tests: a fixture that gives each test an initialised
// library and a document on a counting memory manager, a user-data handler
// that records its calls, a check of the child-link invariants, and
// readers of node text.
#ifndef TOLVAR_TESTS_SUPPORT_DOMTESTSUPPORT_HPP
#define TOLVAR_TESTS_SUPPORT_DOMTESTSUPPORT_HPP

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMUserDataHandler.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {

class DocumentFixture : public LibraryFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a child of the document and returns it.
    DOMElement* addDocumentElement(const char16_t* name = u"root");

    CountingMemoryManager mm;
    DOMDocumentImpl* doc = nullptr;
};

struct UserDataCall {
    DOMUserDataHandler::DOMOperationType operation;
    std::u16string key;
    void* data;
    const DOMNode* src;
    const DOMNode* dst;
};

class RecordingUserDataHandler : public DOMUserDataHandler {
public:
    void handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode* src,
        const DOMNode* dst) override;

    std::vector<UserDataCall> calls;
};

// Use as EXPECT_TRUE(throwsDOM([&] { ... }, DOMException::NOT_FOUND_ERR)).
template <class TCall>
::testing::AssertionResult throwsDOM(TCall&& call, const DOMException::ExceptionCode code)
{
    try {
        call();
    } catch (const DOMException& e) {
        if (e.code != code)
            return ::testing::AssertionFailure() << "code " << e.code << ", expected " << code;
        if (e.msg)
            return ::testing::AssertionFailure() << "a message was given";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

// Every invariant of a parent's children: first-child flag on the first only,
// each child owned by the parent, next links ending in null, previous links
// forming a ring from the first child to the last, and the live list
// agreeing.
::testing::AssertionResult childLinksHold(const DOMNode* parent);

// The node names of a parent's children, as "a,#text,b".
std::string childNames(const DOMNode* parent);

// Data of the children, as "ab|c|d".
std::string childValues(const DOMNode* parent);

} // namespace tolvar::test

#endif
