/*
 * Turns profile text into a validated XML document with a root item that carries the rule script
 * and schema. A load parses the text into the operable document, upgrades its fields, repairs
 * values if the text came from a radio, and validates the result into a second document, which the
 * edits then change. TakeOffDoc goes the other way before a save. The engine is set up at the
 * first load, or at the first rule call if the environment asks for that, and later loads share
 * it. XML and script failures raise CKivoCPSException; missing installation files show a message
 * and give false.
 */
#include "profile/CRadioDataModel.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CCodeplugVersionMap.h"
#include "profile/PlatformErrors.h"
#include "profile/RulesAhead.h"
#include "settings/SettingFileReader.h"
#include "xml/XmlNames.h"
#include "xml/XmlSchema.h"

#include <QRegularExpression>

namespace kivo {

namespace {


// For use inside withPlatformErrors, which is given the message number and operation that belong
// to the failure.
XmlException platformError(const QString& message, const QString& description)
{
    return XmlException(message, description, QStringLiteral("CRadioDataModel"));
}

} // namespace

CRadioDataModel::CRadioDataModel(ProfileEnvironment environment) : m_environment(std::move(environment)) {}

CRadioDataModel::~CRadioDataModel() = default;

// The rule script started at its first call, for a command that may run no rule at all: nothing
// is parsed until a rule is asked for, and a script that cannot start fails that call.
class RulesOnFirstCall final : public ScriptEngine {
public:
    explicit RulesOnFirstCall(std::function<std::unique_ptr<ScriptEngine>()> start) : m_start(std::move(start)) {}

    // Kept for the engine when it starts: setting it starts nothing.
    void setErrorSink(ScriptErrorSink sink) override
    {
        m_sink = std::move(sink);
        if (m_engine)
            m_engine->setErrorSink(m_sink);
    }
    bool parseScriptText(const QString& text) override { return started() && m_engine->parseScriptText(text); }
    bool hasFunction(const QString& name) const override { return started() && m_engine->hasFunction(name); }
    ScriptCallResult call(const QString& name, QVector<ScriptArg>& args) override
    {
        if (started())
            return m_engine->call(name, args);
        ScriptCallResult failed;
        failed.error = QStringLiteral("the rule script did not start");
        return failed;
    }

private:
    bool started() const
    {
        if (!m_tried) {
            m_tried = true; // a script that failed once is not started again at every call
            // The start may raise an exception. As m_tried is already set, only the first call
            // passes it on; later calls find a null engine and get an ordinary failed result.
            m_engine = m_start();
            if (m_engine && m_sink)
                m_engine->setErrorSink(m_sink);
        }
        return m_engine != nullptr;
    }

    std::function<std::unique_ptr<ScriptEngine>()> m_start;
    ScriptErrorSink m_sink;
    // Mutable, like the engine, because the const hasFunction may be the call that starts the
    // script.
    mutable bool m_tried = false;
    mutable std::unique_ptr<ScriptEngine> m_engine;
};

// Engine steps that fail raise an exception, while a missing or empty script file shows a message
// and gives null. The steps depend on their order: the engine needs its site and initialisation
// before it takes the script text, and must be started before its functions can be reached.
std::unique_ptr<ScriptEngine> CRadioDataModel::startedEngine()
{
    constexpr const char* Op = "CRadioDataModel::Initialize";
    std::unique_ptr<ScriptEngine> engine = m_environment.createScriptEngine
                                               ? m_environment.createScriptEngine()
                                               : createScriptEngine(QStringLiteral("VBScript"));
    if (!engine)
        KIVO_THROW(Msg::ScriptEngineFailed, Op, QStringLiteral("CoCreateInstance('VBScript') failed"));
    m_scriptSite.setErrorSink(m_environment.scriptError);
    engine->setErrorSink(m_environment.scriptError);
    if (!engine->setScriptSite(m_scriptSite))
        KIVO_THROW(Msg::ScriptEngineFailed, Op, QStringLiteral("call SetScriptSite failed"));
    if (!engine->initNew())
        KIVO_THROW(Msg::ScriptEngineFailed, Op, QStringLiteral("InitNew failed"));

    QString script;
    const QString path = m_environment.profileTemplateFile(QStringLiteral("DataProfile.vbs"));
    if (!SettingFileReader::readTextFile(path, script) || script.isEmpty()) {
        ShowMessage(m_environment.showMessage, Msg::FilesMissing);
        return nullptr;
    }
    if (!engine->parseScriptText(script))
        KIVO_THROW(Msg::ScriptEngineFailed, Op, QStringLiteral("ParseScriptText failed"));
    if (!engine->setScriptStarted())
        KIVO_THROW(Msg::ScriptEngineFailed, Op, QStringLiteral("SetScriptState failed"));
    if (!engine->hasScriptDispatch())
        KIVO_THROW(Msg::ScriptEngineFailed, Op, QStringLiteral("GetScriptDispatch failed"));
    return engine;
}

bool CRadioDataModel::Initialize()
{
    if (m_environment.rulesAhead)
        m_environment.rulesAhead->adoptOnce();
    if (m_environment.rulesAtFirstCall) {
        // The start function captures this model, so the model must still exist when the first
        // rule is called.
        m_engine = std::make_shared<RulesOnFirstCall>([this] { return startedEngine(); });
    } else {
        std::unique_ptr<ScriptEngine> engine = startedEngine();
        if (!engine)
            return false;
        m_engine = std::move(engine);
    }
    m_initialised = true;
    m_workDocument = XmlDocument();
    m_workDocument.setSelectionNamespaces(dfnsSelectionNamespaces());
    // An empty root in the profile namespace, which InitialOperaDoc hands to BuildFieldMap at each
    // load.
    m_workRoot = m_workDocument.createElement(QStringLiteral("root"), ProfileNamespaceUri);
    m_workDocument.setDocumentElement(m_workRoot);
    return true;
}

// The null list means no repair: a file or template with a value outside the schema is refused,
// where a radio's text would be repaired.
bool CRadioDataModel::LoadProfile(const QString& source, bool isFile) { return load(source, isFile, nullptr); }

bool CRadioDataModel::loadRadioProfile(const QString& text, QList<SchemaRepair::Repaired>& repaired)
{
    // Cleared first, so that a load which fails early does not leave the repairs of the previous
    // profile to be reported.
    repaired.clear();
    return load(text, false, &repaired);
}

bool CRadioDataModel::load(const QString& source, bool isFile, QList<SchemaRepair::Repaired>* repaired)
{
    constexpr const char* Op = "CRadioDataModel::LoadProfile";
    try {
        return withPlatformErrors(Msg::ProfileLoadFailed, Op, __LINE__, [&] {
            // Later loads drop only the previous profile and keep the engine with its parsed
            // script. The root item is dropped up front, so after a failed load it is null and not
            // the old profile's.
            if (m_initialised) {
                m_rootItem = CDataItem();
                m_validatedDocument = XmlDocument();
            } else if (!Initialize()) {
                return false;
            }

            XmlDocument validated;
            QString schemaText;
            const QString schemaPath = m_environment.profileTemplateFile(QStringLiteral("DataProfile.xsd"));
            if (!SettingFileReader::readTextFile(schemaPath, schemaText) || schemaText.isEmpty()) {
                ShowMessage(m_environment.showMessage, Msg::FilesMissing);
                return false;
            }
            const std::shared_ptr<const XmlSchema> schema = XmlSchema::fromText(schemaText, ProfileNamespaceUri);
            validated.setSelectionNamespaces(dfnsSelectionNamespaces() +
                                             QStringLiteral(" xmlns:ms=\"%1\"").arg(XsltExtensionNamespaceUri));
            m_validatedDocument = validated;

            if (InitialOperaDoc(source, isFile)) {
                // Upgrade and repair come before validation, because the schema judges the
                // serialised result and not the text as it was read.
                CCodeplugVersionMap::UpgradeFields(m_operableDocument, m_addedFields, isFile);
                if (repaired)
                    *repaired = SchemaRepair::repair(m_operableDocument, *schema);
                if (schema->loadValidated(m_validatedDocument, m_operableDocument.xml())) {
                    // Engine, schema and error sink travel together with the item, which gives it
                    // both the attribute types and the rules.
                    m_rootItem = CDataItem(m_validatedDocument.documentElement(),
                                           std::make_shared<CScriptObject>(CScriptObject{m_engine, schema, m_environment.scriptError}));
                    return true;
                }
            }
            // Leaves by an exception, so the lambda needs no return value on this path.
            throwLoadingError(Op, __LINE__, source, isFile, m_validatedDocument.parseError());
        });
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, Op);
    }
}

bool CRadioDataModel::InitialOperaDoc(const QString& source, bool isFile)
{
    constexpr const char* Op = "CRadioDataModel::InitialOperaDoc";
    try {
        return withPlatformErrors(Msg::ProfileLoadFailed, Op, __LINE__, [&] {
            m_operableDocument = XmlDocument();
            m_operableDocument.setSelectionNamespaces(dfnsSelectionNamespaces());
            bool loaded = false;
            if (isFile) {
                QString text;
                // A template that cannot be read gives false, while text that is read but does not
                // parse raises the loading error below.
                if (!SettingFileReader::readTextFile(source, text))
                    return false;
                loaded = m_operableDocument.loadXml(text);
            } else {
                loaded = m_operableDocument.loadXml(source);
            }
            if (!loaded)
                throwLoadingError(Op, __LINE__, source, isFile, m_operableDocument.parseError());

            const XmlNode factory = m_operableDocument.selectSingleNode(QStringLiteral("//dfns:factory_setting"));
            if (factory.isNull())
                throw platformError(QStringLiteral("Object variable not set."), QStringLiteral("no factory_setting"));
            bool numeric = false;
            const QString versionText = factory.getAttribute(QStringLiteral("codeplug_version"));
            // Surrounding blanks are accepted, so " 12 " gives 12; a missing attribute or "1a" is
            // refused as not numeric.
            m_profileCodeplugVersion = versionText.trimmed().toInt(&numeric);
            if (!numeric)
                throw platformError(QStringLiteral("Type mismatch."),
                                    QStringLiteral("codeplug_version='%1' is not a number").arg(versionText));
            // Kept beyond the load: UpgradeFields uses the map now, and TakeOffDoc uses the same
            // one at each save. It has to match the profile loaded last.
            m_addedFields = CCodeplugVersionMap::BuildFieldMap(m_workRoot, m_environment.upDownGradeSetting,
                                                               m_environment.regionName, m_profileCodeplugVersion);
            return true;
        });
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, Op);
    }
}

// Formats the error twice: the exception's own text holds the full source and line, while the
// reason for the user holds the short form.
void CRadioDataModel::throwLoadingError(const char* operation, int line, const QString& source, bool isFile,
                                         const XmlParseError& error) const
{
    const auto text = [&](const QString& file, const QString& sourceLine) {
        return StringTable::Process().Format(Msg::ProfileLoadingError,
                                             {file, error.reason.trimmed(), error.line, error.linepos, sourceLine});
    };
    CKivoCPSException e(Msg::InvalidProfile, operation, line, text(source, error.srcText));
    // A user wants the file named, never a whole profile text, and the part of a long line around
    // the position.
    constexpr int Around = 40;
    QString near = error.srcText;
    // The reported position counts from 1. An error without a column gives -1 here, which marks
    // the position as unknown.
    qsizetype at = error.linepos - 1;
    // A schema error has no column; the attribute it names shows where.
    static const QRegularExpression named(QStringLiteral("attribute '([\\w:]+)'"));
    // The leading space keeps a search for "name" from matching the end of a longer attribute such
    // as "nickname". If nothing is found the position stays negative.
    if (const auto m = named.match(error.reason); at < 0 && m.hasMatch())
        at = near.indexOf(QStringLiteral(" %1=").arg(m.captured(1)));
    if (near.size() > 2 * Around) {
        // Shows 80 characters around the position, kept inside the line. With 200 characters and
        // position 100 the cut starts at 60 and has an ellipsis at both ends; position 190 is held
        // to 120 and shows the last 80. An unknown position shows the first 80. Lines of up to 80
        // characters are shown whole.
        const qsizetype from = qBound(qsizetype(0), at - Around, near.size() - 2 * Around);
        near = (from > 0 ? QStringLiteral("…") : QString()) + near.mid(from, 2 * Around) +
               (from + 2 * Around < near.size() ? QStringLiteral("…") : QString());
    }
    // The name set by the document wins, then the template path. Text with neither gets an empty
    // name, so that the profile itself is not shown as one.
    e.setReason(text(!m_sourceName.isEmpty() ? m_sourceName : isFile ? source : QString(), near));
    throw e;
}

// Works on a fresh parse of the validated document, which keeps its added fields, so the open
// profile can be edited and saved again. If the text does not parse, the exception stops the save
// before a file is written.
void CRadioDataModel::TakeOffDoc()
{
    withPlatformErrors(Msg::SaveFailed, "CRadioDataModel::TakeOffDoc", __LINE__, [&] {
        if (!m_operableDocument.loadXml(m_validatedDocument.xml()))
            throw platformError(QStringLiteral("The edited profile does not parse."),
                                m_operableDocument.parseError().reason);
        CCodeplugVersionMap::takeOffFields(m_operableDocument, m_addedFields);
    });
}

} // namespace kivo
