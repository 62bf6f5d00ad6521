// The configuration of a document: fourteen boolean parameters as bits of
// one mask, and the error handler, schema type and schema location as
// pointers. getParameter answers a boolean with a pointer to a member that
// lives as long as the configuration. The document places its
// configuration in its arena on the first getDOMConfiguration; the
// destructor frees nothing.
#ifndef TOLVAR_DOM_IMPL_DOMCONFIGURATIONIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMCONFIGURATIONIMPL_HPP

#include <tolvar/dom/DOMConfiguration.hpp>

namespace tolvar {

class DOMErrorHandler;

class DOMConfigurationImpl : public DOMConfiguration {
public:
    static const XMLCh fgCANONICAL_FORM[];
    static const XMLCh fgCDATA_SECTIONS[];
    static const XMLCh fgCOMMENTS[];
    static const XMLCh fgDATATYPE_NORMALIZATION[];
    static const XMLCh fgDISCARD_DEFAULT_CONTENT[];
    static const XMLCh fgENTITIES[];
    static const XMLCh fgINFOSET[];
    static const XMLCh fgNAMESPACES[];
    static const XMLCh fgNAMESPACE_DECLARATIONS[];
    static const XMLCh fgNORMALIZE_CHARACTERS[];
    static const XMLCh fgSPLIT_CDATA_SECTIONS[];
    static const XMLCh fgVALIDATE[];
    static const XMLCh fgVALIDATE_IF_SCHEMA[];
    static const XMLCh fgWHITESPACE_IN_ELEMENT_CONTENT[];
    static const XMLCh fgERROR_HANDLER[];
    static const XMLCh fgSCHEMA_TYPE[];
    static const XMLCh fgSCHEMA_LOCATION[];

    // The bits of the boolean parameters, in the order of the names above.
    enum FeatureFlag {
        FEATURE_CANONICAL_FORM = 0x0001,
        FEATURE_CDATA_SECTIONS = 0x0002,
        FEATURE_COMMENTS = 0x0004,
        FEATURE_DATATYPE_NORMALIZATION = 0x0008,
        FEATURE_DISCARD_DEFAULT_CONTENT = 0x0010,
        FEATURE_ENTITIES = 0x0020,
        FEATURE_INFOSET = 0x0040,
        FEATURE_NAMESPACES = 0x0080,
        FEATURE_NAMESPACE_DECLARATIONS = 0x0100,
        FEATURE_NORMALIZE_CHARACTERS = 0x0200,
        FEATURE_SPLIT_CDATA_SECTIONS = 0x0400,
        FEATURE_VALIDATE = 0x0800,
        FEATURE_VALIDATE_IF_SCHEMA = 0x1000,
        FEATURE_WHITESPACE_IN_ELEMENT_CONTENT = 0x2000
    };

    // cdata-sections, comments, discard-default-content, namespaces,
    // namespace-declarations, split-cdata-sections and
    // whitespace-in-element-content.
    static constexpr unsigned short fDEFAULT_VALUES = 0x2596;

    DOMConfigurationImpl();
    ~DOMConfigurationImpl();

    // A boolean takes a pointer to bool; a null value of a boolean is
    // accepted and changes nothing.
    void setParameter(const XMLCh* name, const void* value) override;
    const void* getParameter(const XMLCh* name) const override;
    bool canSetParameter(const XMLCh* name, const void* value) const override;

    // The bit of a boolean parameter; NOT_FOUND_ERR for any other name.
    unsigned short getFeatureFlag(const XMLCh* name) const;

    void setErrorHandler(DOMErrorHandler* errorHandler) { fErrorHandler = errorHandler; }
    DOMErrorHandler* getErrorHandler() const { return fErrorHandler; }
    void setSchemaType(const XMLCh* schemaType) { fSchemaType = schemaType; }
    const XMLCh* getSchemaType() const { return fSchemaType; }
    void setSchemaLocation(const XMLCh* schemaLocation) { fSchemaLocation = schemaLocation; }
    const XMLCh* getSchemaLocation() const { return fSchemaLocation; }

private:
    DOMConfigurationImpl(const DOMConfigurationImpl&) = delete;
    DOMConfigurationImpl& operator=(const DOMConfigurationImpl&) = delete;

    unsigned short fFeatureValues;
    DOMErrorHandler* fErrorHandler;
    const XMLCh* fSchemaType;
    const XMLCh* fSchemaLocation;
    const bool fFalse;
    const bool fTrue;
};

} // namespace tolvar

#endif
