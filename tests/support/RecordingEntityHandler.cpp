/*
 * Logs each entity call, then passes the two that need an answer to the function a test installed,
 * if there is one.
 */
#include "support/RecordingEntityHandler.hpp"

#include <tolvar/sax/InputSource.hpp>

namespace tolvar::test {

void RecordingEntityHandler::endInputSource(const InputSource& inputSource)
{
    fLog->add("endInputSource " + record::quoted(inputSource.getSystemId()));
}

bool RecordingEntityHandler::expandSystemId(const XMLCh* const systemId, XMLBuffer& toFill)
{
    // Recorded before the expander runs, so the call is in the log even if the expander throws.
    fLog->add("expandSystemId " + record::quoted(systemId));
    // An empty function tests false; toFill is then left untouched.
    return fExpander ? fExpander(systemId, toFill) : false;
}

void RecordingEntityHandler::resetEntities()
{
    fLog->add("resetEntities");
}

InputSource* RecordingEntityHandler::resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId,
    const XMLCh* const baseURI)
{
    fLog->add("resolveEntity public=" + record::quoted(publicId) + " system=" + record::quoted(systemId) +
        " base=" + record::quoted(baseURI));
    return fResolver ? fResolver(publicId, systemId, baseURI) : nullptr;
}

void RecordingEntityHandler::startInputSource(const InputSource& inputSource)
{
    fLog->add("startInputSource " + record::quoted(inputSource.getSystemId()));
}

} // namespace tolvar::test
