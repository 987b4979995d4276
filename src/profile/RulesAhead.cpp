/*
 * Reads and compiles the profile's script and schema on a worker thread, then hands the results to
 * the engine and schema class on the thread that constructed the object. The worker fills the
 * members without a lock, so nothing may read them until the thread is joined.
 */
#include "profile/RulesAhead.h"

#include "profile/ProfileEnvironment.h"
#include "settings/SettingFileReader.h"
#include "xml/XmlNames.h"
#include "xml/XmlSchema.h"

namespace kivo {

RulesAhead::RulesAhead(const ProfileEnvironment& environment) : m_owner(std::this_thread::get_id())
{
    const QString script = environment.profileTemplateFile(QStringLiteral("DataProfile.vbs"));
    const QString schema = environment.profileTemplateFile(QStringLiteral("DataProfile.xsd"));
    m_thread = std::thread([this, script, schema] {
        // Whatever fails here fails again, and is reported, where the profile loads.
        try {
            QString text;
            if (SettingFileReader::readTextFile(script, text) && !text.isEmpty())
                m_script = VBScriptEngine::compileAhead(text);
            if (SettingFileReader::readTextFile(schema, text) && !text.isEmpty()) {
                m_schema = XmlSchema::fromText(text, ProfileNamespaceUri);
                m_schemaText = text;
            }
        } catch (...) {
            m_schema.reset();
        }
    });
}

RulesAhead::~RulesAhead()
{
    // Still joinable only if adoptOnce never joined it; destroying a joinable std::thread would
    // end the program.
    if (m_thread.joinable())
        m_thread.join();
}

void RulesAhead::adoptOnce()
{
    // Checked before call_once, so that a call from another thread does not use up the single
    // handover.
    if (std::this_thread::get_id() != m_owner)
        return;
    std::call_once(m_adopted, [this] {
        if (m_thread.joinable())
            m_thread.join();
        VBScriptEngine::adopt(m_script);
        XmlSchema::adopt(m_schemaText, ProfileNamespaceUri, m_schema);
        m_script = {};
        m_schema.reset();
    });
}

} // namespace kivo
