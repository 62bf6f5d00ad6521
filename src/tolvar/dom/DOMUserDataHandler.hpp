// An application's handler of the data it attached to a node with
// setUserData: told when the node is cloned, imported, deleted or renamed.
#ifndef TOLVAR_DOM_DOMUSERDATAHANDLER_HPP
#define TOLVAR_DOM_DOMUSERDATAHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMNode;

class DOMUserDataHandler {
public:
    enum DOMOperationType {
        NODE_CLONED = 1,
        NODE_IMPORTED = 2,
        NODE_DELETED = 3,
        NODE_RENAMED = 4
    };

    virtual ~DOMUserDataHandler() {}

    // src and dst are null for NODE_DELETED.
    virtual void handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode* src,
        const DOMNode* dst) = 0;

protected:
    DOMUserDataHandler() {}
    DOMUserDataHandler(const DOMUserDataHandler&) {}

private:
    DOMUserDataHandler& operator=(const DOMUserDataHandler&) = delete;
};

} // namespace tolvar

#endif
