// Thrown by the reader manager when it pops the reader of an entity whose
// end a scanner must see: it names the entity (null for one that is not a
// declared entity) and the ended reader's number. Thrown and caught by
// value; it is no XMLException.
#ifndef TOLVAR_INTERNAL_ENDOFENTITYEXCEPTION_HPP
#define TOLVAR_INTERNAL_ENDOFENTITYEXCEPTION_HPP

namespace tolvar {

class XMLEntityDecl;

class EndOfEntityException {
public:
    EndOfEntityException(XMLEntityDecl* const entityThatEnded, const unsigned int readerNum)
        : fEntity(entityThatEnded)
        , fReaderNum(readerNum)
    {
    }

    XMLEntityDecl* getEntity() const { return fEntity; }
    unsigned int getReaderNum() const { return fReaderNum; }

private:
    XMLEntityDecl* fEntity;
    unsigned int fReaderNum;
};

} // namespace tolvar

#endif
