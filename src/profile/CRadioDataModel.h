#pragma once

#include "profile/CDataItem.h"
#include "profile/ProfileEnvironment.h"
#include "profile/SchemaRepair.h"
#include "vbscript/ScriptSite.h"
#include "xml/XmlDocument.h"

#include <QString>
#include <memory>

namespace kivo {

// Holds one profile: parses and validates it, brings it to the installation's codeplug fields,
// starts the rule script once, and hands out the root data item. Raises CKivoCPSException.
class CRadioDataModel {
public:
    explicit CRadioDataModel(ProfileEnvironment environment);
    ~CRadioDataModel();
    CRadioDataModel(const CRadioDataModel&) = delete;
    CRadioDataModel& operator=(const CRadioDataModel&) = delete;

    // Starts the rule script (or, when the environment says so, readies it to start at its first
    // call) and prepares the work document; false when the script is missing or empty (message
    // 315 shown).
    bool Initialize();
    // source is a template path when isFile is true, a profile text otherwise.
    bool LoadProfile(const QString& source, bool isFile);
    // A profile text made from a radio's memory: values the schema refuses are repaired first
    // (repaired lists them), then it loads as LoadProfile does.
    bool loadRadioProfile(const QString& text, QList<SchemaRepair::Repaired>& repaired);
    // Rebuilds the operable document from the edited one in the profile's own version.
    void TakeOffDoc();
    // The file a profile text came from, named by a failed load's reason instead of the text.
    void setSourceName(const QString& name) { m_sourceName = name; }

    CDataItem& RootItem() { return m_rootItem; }
    const XmlDocument& ValidatedDocument() const { return m_validatedDocument; }
    const XmlDocument& OperableDocument() const { return m_operableDocument; }
    int ProfileCodeplugVersion() const { return m_profileCodeplugVersion; }
    const XmlNodeList& AddedFields() const { return m_addedFields; }
    const ProfileEnvironment& Environment() const { return m_environment; }

private:
    bool load(const QString& source, bool isFile, QList<SchemaRepair::Repaired>* repaired);
    bool InitialOperaDoc(const QString& source, bool isFile);
    std::unique_ptr<ScriptEngine> startedEngine();
    // Raises 135 with the message 223 text of error as description and as the reason shown.
    [[noreturn]] void throwLoadingError(const char* operation, int line, const QString& source, bool isFile,
                                        const XmlParseError& error) const;

    ProfileEnvironment m_environment;
    CDataItem m_rootItem;
    XmlDocument m_validatedDocument;
    XmlDocument m_workDocument;
    XmlNode m_workRoot;
    std::shared_ptr<ScriptEngine> m_engine;
    ScriptSite m_scriptSite;
    bool m_initialised = false;
    int m_profileCodeplugVersion = 0;
    XmlDocument m_operableDocument;
    XmlNodeList m_addedFields;
    QString m_sourceName;
};

} // namespace kivo
