// The interpreter at run time on arbitrary script text: its global code runs, then every function
// it defines is called with nodes of a small profile, numbers, text and outputs, as the hooks are.
// The budget is small so that runaway scripts end quickly; none may crash or hang.
// Run: ./fuzz_vbscript_run -max_total_time=300 -max_len=2048 corpus/vbscript_run
#include "vbscript/VBScriptEngine.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNames.h"

#include <QRegularExpression>
#include <QSet>
#include <chrono>
#include <cstddef>
#include <cstdint>

using namespace kivo;

namespace {

const char* const Profile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<KivoProfile xmlns=\"http://www.kivocps.org/DataProfile\">"
    "<setting vox_level=\"2\" numberChannels=\"2\"><preset number=\"1\" channel=\"1\"/></setting>"
    "<channels><channel name=\"CH1\" tx_freq_ndx=\"1\" rx_freq_ndx=\"2\"/><channel name=\"\"/></channels>"
    "<frequencies><frequency freq=\"446006250\" bandwidth=\"0\"/></frequencies></KivoProfile>";

// Function and Sub names as written; calling a name that is none is the engine's refusal.
QStringList procedureNames(const QString& text)
{
    static const QRegularExpression declaration(QStringLiteral("(?:function|sub)\\s+([A-Za-z][A-Za-z0-9_]*)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    QSet<QString> seen;
    for (auto it = declaration.globalMatch(text); it.hasNext() && names.size() < 8;) {
        const QString name = it.next().captured(1);
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names << name;
        }
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    XmlDocument doc;
    if (!doc.loadXml(QString::fromLatin1(Profile)))
        __builtin_trap();
    doc.setSelectionNamespaces(dfnsSelectionNamespaces());
    const XmlNode root = doc.documentElement();
    const XmlNode channel = root.selectSingleNode(QStringLiteral("dfns:channels/dfns:channel"));

    VBScriptEngine engine;
    engine.setBudget({20000, std::chrono::milliseconds(200), qint64(32) << 20});
    engine.setErrorSink([](const ScriptError&) {});
    if (!engine.parseScriptText(text))
        return 0;
    for (const QString& name : procedureNames(text)) {
        const qsizetype count = engine.byRefParameters(name).size();
        QVector<ScriptArg> args;
        for (qsizetype i = 0; i < count; ++i) {
            switch (i % 5) {
            case 0: args << ScriptArg::fromNode(i == 0 ? channel : root); break;
            case 1: args << ScriptArg::fromNode(channel.getAttributeNode(QStringLiteral("name"))); break;
            case 2: args << ScriptArg::fromAny(QStringLiteral("12")); break;
            case 3: args << ScriptArg::output(); break;
            default: args << ScriptArg::fromUInt(4000000000u); break;
            }
        }
        const ScriptCallResult r = engine.call(name, args);
        if (r.ok) {
            (void)r.toInt32();
            (void)r.toBool();
        }
    }
    (void)doc.xml();
    return 0;
}
