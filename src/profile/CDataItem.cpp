/*
 * Gives typed, rule-checked access to one XML element of a profile. An item pairs an element with
 * a shared script object that holds the schema and the script engine. Reads use the schema to turn
 * attribute text into a typed value. Changes ask the schema for a hook name through
 * GetScriptHandler(), run that function through callHook(), and take its answer and output
 * arguments back by position; where no hook is named, each operation has its own fallback.
 * Operations run inside withPlatformErrors, which is given their name and message number.
 */
#include "profile/CDataItem.h"

#include "platform/MessageNumbers.h"
#include "profile/PlatformErrors.h"
#include "xml/XmlDocument.h"
#include "xml/XmlException.h"
#include "vbscript/ScriptErrors.h"
#include "xml/XmlNames.h"

#include <QVector>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

XmlException emptyItem()
{
    return XmlException(QStringLiteral("Object variable not set."), QStringLiteral("the data item stands for no element"),
                        QStringLiteral("CDataItem"));
}

XmlException overflow(const QString& text, const QString& type)
{
    return XmlException(QStringLiteral("Overflow."), QStringLiteral("'%1' does not fit the %2 value").arg(text, type),
                        QStringLiteral("CDataItem"));
}

// The typed value of an attribute text whose schema type ends in the built-in type baseType.
QVariant typedValue(const QString& text, const QString& baseType)
{
    // The whole group, "long" included, is held to 32 bits: 3000000000 in a "long" attribute
    // raises the overflow error. Text that is no integer raises the same error.
    static const QStringList signedTypes = {QStringLiteral("long"), QStringLiteral("int"), QStringLiteral("short"),
                                            QStringLiteral("byte")};
    static const QStringList unsignedTypes = {QStringLiteral("unsignedLong"), QStringLiteral("unsignedInt"),
                                              QStringLiteral("unsignedShort"), QStringLiteral("unsignedByte")};
    static const QStringList wideTypes = {QStringLiteral("integer"), QStringLiteral("nonNegativeInteger"),
                                          QStringLiteral("positiveInteger"), QStringLiteral("nonPositiveInteger"),
                                          QStringLiteral("negativeInteger")};
    // Only the parsing ignores surrounding blanks; where the text itself is returned, it is the
    // original one.
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (baseType == QLatin1String("boolean")) {
        if (trimmed == QLatin1String("true") || trimmed == QLatin1String("1"))
            return true;
        if (trimmed == QLatin1String("false") || trimmed == QLatin1String("0"))
            return false;
        throw XmlException(QStringLiteral("Type mismatch."), QStringLiteral("'%1' is not a boolean").arg(text),
                           QStringLiteral("CDataItem"));
    }
    if (signedTypes.contains(baseType)) {
        const qlonglong v = trimmed.toLongLong(&ok);
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw overflow(text, baseType);
        return qint32(v);
    }
    if (unsignedTypes.contains(baseType)) {
        const qulonglong v = trimmed.toULongLong(&ok);
        if (!ok || v > std::numeric_limits<quint32>::max())
            throw overflow(text, baseType);
        return quint32(v);
    }
    // These types do not raise an error: a number that does not fit 64 bits, or text that is no
    // number, comes back as text, so callers must be ready for either kind of variant.
    if (wideTypes.contains(baseType)) {
        const qlonglong v = trimmed.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    if (baseType == QLatin1String("decimal") || baseType == QLatin1String("double") || baseType == QLatin1String("float")) {
        const double v = trimmed.toDouble(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    return text;
}

// The text a value is stored as when no hook stores it.
QString storedText(const QVariant& value)
{
    // Booleans need their own case because QVariant would write "true" or "false", while the
    // stored form is 1 or 0.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// A script value as the hooks' 32-bit integer (True is -1, as the language has it).
qint32 asInt32(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::Double:
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4.
    case QMetaType::Float: return qint32(std::lrint(v.toDouble()));
    // QVariant gives 0 for a value it cannot convert, so an unusable output argument reads as 0.
    // Where that must not pass for an answer, resultInt() checks the type first.
    default: return v.toInt();
    }
}

qint32 outputValue(const ScriptArg& arg) { return asInt32(arg.value); }
// A text answer follows QVariant's rule: empty, "0" and "false" are false and other text is true,
// so "no" counts as yes. Other answers are true when their integer is not 0, which covers the
// script's -1.
bool resultBool(const ScriptCallResult& r) { return r.value.typeId() == QMetaType::QString ? r.value.toBool() : asInt32(r.value) != 0; }

// Calls a hook; a failed call raises 131 with the description the operation gives.
ScriptCallResult callHook(const CDataItem& item, const QString& function, QVector<ScriptArg>& args,
                          const char* operation, int line, const QString& failure)
{
    // args is the caller's own vector, passed by reference, because callers read the output
    // arguments from it by position after the call.
    const auto& script = item.scriptObject();
    ScriptCallResult result;
    if (script && script->engine)
        result = script->engine->call(function, args);
    else
        result.error = QStringLiteral("no rule script is loaded");
    // The script's own error text, when there is one, goes on a new line below the operation's
    // description.
    if (!result.ok)
        throw CKivoCPSException(Msg::UnknownError, operation, line,
                                result.error.isEmpty() ? failure : failure + QStringLiteral("\n") + result.error);
    return result;
}

// The integer a hook answered. An answer that is no number (a function that never set its result,
// a text, an object) is the language's type mismatch: a script error, and the call fails, rather
// than an acceptance of a value nothing stored.
qint32 resultInt(const CDataItem& item, const QString& function, const ScriptCallResult& r, const char* operation,
                 int line, const QString& failure)
{
    bool number = false;
    switch (r.value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    // The numeric labels above share this line: an answer that carries a node is refused whatever
    // type its value has.
    case QMetaType::Double: number = !r.isNode(); break;
    // A text passes only if the whole of it reads as a number once trimmed; "abc" ends in the type
    // mismatch below.
    case QMetaType::QString: r.value.toString().trimmed().toDouble(&number); break;
    default: break;
    }
    if (number)
        return asInt32(r.value);
    ScriptError error;
    error.number = vbs::ErrTypeMismatch;
    error.description = QStringLiteral("%1: '%2'").arg(vbs::errorDescription(vbs::ErrTypeMismatch), function);
    // The script error is handed to the listener before the throw, so it is reported as a script
    // error as well as a failed operation. The listener is optional.
    if (item.scriptObject() && item.scriptObject()->scriptErrors)
        item.scriptObject()->scriptErrors(error);
    throw CKivoCPSException(Msg::UnknownError, operation, line, failure + QStringLiteral("\n") + error.description);
}

// A yes/no hook on the item's element; false where the schema names none.
bool askElement(const CDataItem& item, const QString& key, QVector<ScriptArg> args, const char* operation, int line,
                const QString& hookName)
{
    QString function;
    // No hook means no permission: an element whose declaration names none can neither take nor
    // lose children by this question.
    if (!item.GetScriptHandler(item.element(), key, function))
        return false;
    // The element is always the hook's first argument, so what the caller passes in args starts at
    // the second.
    args.prepend(ScriptArg::fromNode(item.element()));
    return resultBool(callHook(item, function, args, operation, line,
                               QStringLiteral("Invoke script function failed\nfunction name=%1,Node=%2")
                                   .arg(hookName, item.element().tagName())));
}

} // namespace

// Fills the caller's item and returns a reference to it, which lets calls be chained. When no
// child matches it raises an error and item keeps what it held.
CDataItem& CDataItem::GetChildByName(const QString& name, CDataItem& item) const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::GetChildByName", __LINE__, [&]() -> CDataItem& {
        if (m_element.isNull())
            throw emptyItem();
        // The same as selecting "dfns:" + name below the element, without an XPath per call.
        for (XmlNode c = m_element.firstChild(); c; c = c.nextSibling()) {
            // The first match in document order wins. The prefix plays no part, since the local
            // name and the namespace are compared; text nodes, comments and elements of other
            // namespaces are passed over.
            if (c.nodeType() == XmlNodeType::Element && c.baseName() == name && c.namespaceURI() == ProfileNamespaceUri) {
                item = CDataItem(c, m_script);
                return item;
            }
        }
        KIVO_THROW(Msg::MissingChild, "CDataItem::GetChildByName", QStringLiteral("Name='%1'").arg(name));
    });
}

QVariant CDataItem::GetAttributeValue(const QString& name) const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::GetAttributeValue", __LINE__, [&]() -> QVariant {
        if (m_element.isNull())
            throw emptyItem();
        const XmlNode attribute = m_element.getAttributeNode(name);
        // A missing attribute is an error, while one that is present but empty goes on to be read
        // as a value.
        if (attribute.isNull())
            KIVO_THROW(Msg::MissingAttribute, "CDataItem::GetAttributeValue", QStringLiteral("Name='%1'").arg(name));
        const QString text = attribute.nodeValue();
        // Without a schema, or without a declaration for this attribute, the value stays text, so
        // the type of the result depends on what is loaded.
        if (!m_script || !m_script->schema)
            return text;
        const XmlSchemaDeclaration decl = m_script->schema->declarationOf(attribute);
        return decl.isNull() ? QVariant(text) : typedValue(text, decl.baseTypeName());
    });
}

bool CDataItem::flagValue(const QString& name) const
{
    const QVariant v = GetAttributeValue(name);
    // GetAttributeValue() may give a boolean, a number or plain text, so both forms are handled:
    // an undeclared "1" is true through the integer path, a declared boolean directly.
    return v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0;
}

int CDataItem::GetChildCount() const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::GetChildCount", __LINE__, [&] {
        if (m_element.isNull())
            throw emptyItem();
        // This counts child nodes of every kind, not only elements; it is the same list that
        // RemoveChildByIndex() indexes.
        return m_element.childNodes().length();
    });
}

CDataItem& CDataItem::GetChildByIndex(int index, CDataItem& item) const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::GetChildByIndex", __LINE__, [&]() -> CDataItem& {
        if (m_element.isNull())
            throw emptyItem();
        // The child gets the same script object, so its own hooks are found and run just as this
        // item's are.
        item = CDataItem(m_element.childAt(index), m_script);
        return item;
    });
}

// Looks up the function the schema names for hookKey on an element or attribute. False means no
// hook, which is no error, and functionName is then left as it was.
bool CDataItem::GetScriptHandler(const XmlNode& node, const QString& hookKey, QString& functionName) const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::GetScriptHandler", __LINE__, [&] {
        if (node.isNull() || !m_script || !m_script->schema)
            return false;
        const QString function = m_script->schema->declarationOf(node).hook(hookKey);
        if (function.isEmpty())
            return false;
        functionName = function;
        return true;
    });
}

int CDataItem::SetAttributeValue(const QString& name, const QVariant& value, int& outA, int confirm, int& outB)
{
    // The outputs are cleared before anything can fail, so neither the path without a hook nor an
    // exception leaves old numbers in them.
    outA = 0;
    outB = 0;
    return withPlatformErrors(Msg::UnknownError, "CDataItem::SetAttributeValue", __LINE__, [&] {
        if (m_element.isNull())
            throw emptyItem();
        XmlNode attribute = m_element.getAttributeNode(name);
        if (attribute.isNull())
            KIVO_THROW(Msg::MissingAttribute, "CDataItem::SetAttributeValue", QStringLiteral("Name='%1'").arg(name));
        QString function;
        // Without a hook the text is written here and the answer is 0. With one, this method never
        // writes the attribute: storing the value, or refusing it, is up to the script.
        if (!GetScriptHandler(attribute, QStringLiteral("SetVal"), function)) {
            attribute.setNodeValue(storedText(value));
            return 0;
        }
        // The order is the hook's parameter list: element, attribute, value, first output,
        // confirm, second output. The outputs are read back below as args[3] and args[5], so a
        // moved argument needs those indexes changed too.
        QVector<ScriptArg> args = {ScriptArg::fromNode(m_element), ScriptArg::fromNode(attribute), ScriptArg::fromAny(value),
                                   ScriptArg::output(), ScriptArg::fromInt(confirm), ScriptArg::output()};
        // The description is built once, as both a failed call and an answer that is no number
        // report it.
        const QString failure =
            QStringLiteral("Invoke script function failed\nfunction name=SetAttributeValue,Node=%1 Attribute=%2 Value=%3")
                .arg(m_element.tagName(), name, value.toString());
        const ScriptCallResult result = callHook(*this, function, args, "CDataItem::SetAttributeValue", __LINE__, failure);
        outA = outputValue(args[3]);
        outB = outputValue(args[5]);
        return int(resultInt(*this, function, result, "CDataItem::SetAttributeValue", __LINE__, failure));
    });
}

bool CDataItem::CanAddChild() const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::CanAddChild", __LINE__, [&] {
        return askElement(*this, QStringLiteral("CanAddChild"), {}, "CDataItem::CanAddChild", __LINE__, QStringLiteral("CanAddChild"));
    });
}

// Creating the child is left entirely to the OnAddNew hook. The result is null when there is no
// hook or it answered no node, and item is then unchanged; otherwise it points at the caller's
// item, so there is nothing to free.
CDataItem* CDataItem::AddNewChild(CDataItem& item)
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::AddNewChild", __LINE__, [&]() -> CDataItem* {
        QString function;
        if (!GetScriptHandler(m_element, QStringLiteral("OnAddNew"), function))
            return nullptr;
        QVector<ScriptArg> args = {ScriptArg::fromNode(m_element)};
        const ScriptCallResult result = callHook(
            *this, function, args, "CDataItem::AddNewChild", __LINE__,
            QStringLiteral("Invoke script function failed\nfunction name=OnAddNew,Node=%1").arg(m_element.tagName()));
        if (!result.isNode())
            return nullptr;
        item = CDataItem(result.node, m_script);
        return &item;
    });
}

int CDataItem::RemoveChildByIndex(int index, int& outA, int confirm, int& outB)
{
    outA = 0;
    outB = 0;
    return withPlatformErrors(Msg::UnknownError, "CDataItem::RemoveChildByIndex", __LINE__, [&] {
        if (m_element.isNull())
            throw emptyItem();
        XmlNode child = m_element.childNodes().item(index);
        // An index with no child is refused before the hook lookup, so the script is never called
        // with an empty node.
        if (child.isNull())
            KIVO_THROW(Msg::MissingAttribute, "CDataItem::RemoveChildByIndex", QStringLiteral("Index='%1'").arg(index));
        QString function;
        // The hook is looked up on the child, not on this element. A child without one is removed
        // at once; CanDeleteChild() is not asked here, so a caller that wants that answer has to
        // ask beforehand.
        if (!GetScriptHandler(child, QStringLiteral("OnDelete"), function)) {
            m_element.removeChild(child);
            return 0;
        }
        // The outputs sit at 2 and 4 here, not at 3 and 5 as in SetAttributeValue(). With a hook,
        // taking the child out of the tree is the script's work.
        QVector<ScriptArg> args = {ScriptArg::fromNode(child), ScriptArg::fromInt(index), ScriptArg::output(),
                                   ScriptArg::fromInt(confirm), ScriptArg::output()};
        const QString failure = QStringLiteral("Invoke script function failed\nfunction name=OnDelete,Node=%1").arg(child.nodeName());
        const ScriptCallResult result = callHook(*this, function, args, "CDataItem::RemoveChildByIndex", __LINE__, failure);
        outA = outputValue(args[2]);
        outB = outputValue(args[4]);
        return int(resultInt(*this, function, result, "CDataItem::RemoveChildByIndex", __LINE__, failure));
    });
}

bool CDataItem::CanDeleteChild() const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::CanDeleteChild", __LINE__, [&] {
        return askElement(*this, QStringLiteral("CanDeleteChild"), {}, "CDataItem::CanDeleteChild", __LINE__, QStringLiteral("CanDeleteChild"));
    });
}

bool CDataItem::AddFrequency(quint32 value1, quint32 value2, quint32 value3, quint32 value4, int& outA, int& outB)
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::AddFrequency", __LINE__, [&] {
        QString function;
        // False stands for a missing hook as well as for a refusal. The outputs are written only
        // after the hook has run, so in the first case they keep the caller's values.
        if (!GetScriptHandler(m_element, QStringLiteral("OnAddNewFrequency"), function))
            return false;
        QVector<ScriptArg> args = {ScriptArg::fromNode(m_element), ScriptArg::fromUInt(value1), ScriptArg::fromUInt(value2),
                                   ScriptArg::fromUInt(value3), ScriptArg::fromUInt(value4), ScriptArg::output(),
                                   ScriptArg::output()};
        const QString failure = QStringLiteral("Error: AddFrequency");
        const ScriptCallResult result = callHook(*this, function, args, "CDataItem::AddFrequency", __LINE__, failure);
        outA = outputValue(args[5]);
        outB = outputValue(args[6]);
        // The hook answers 0 for success, so the test turns its number into true.
        return resultInt(*this, function, result, "CDataItem::AddFrequency", __LINE__, failure) == 0;
    });
}

bool CDataItem::CanDeleteFrequency(quint32 index) const
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::CanDeleteFrequency", __LINE__, [&] {
        // Uses the same hook as CanDeleteChild(), but the script receives the index as a second
        // argument after the element.
        return askElement(*this, QStringLiteral("CanDeleteChild"), {ScriptArg::fromUInt(index)}, "CDataItem::CanDeleteFrequency", __LINE__, QStringLiteral("CanDeleteChild"));
    });
}

int CDataItem::SetFreqAttributeValue(const QVariant& value1, const QVariant& value2, const QVariant& value3,
                                     const QVariant& value4, const QVariant& value5, int& outA, int& outB, int confirm)
{
    outA = 0;
    outB = 0;
    return withPlatformErrors(Msg::UnknownError, "CDataItem::SetFreqAttributeValue", __LINE__, [&] {
        QString function;
        // With no hook nothing is stored, so the answer is 1, not the 0 that SetAttributeValue()
        // gives after writing the text itself.
        if (!GetScriptHandler(m_element, QStringLiteral("SetFreqAttr"), function))
            return 1;
        // Five values follow the element, so the outputs are args[6] and args[7], and confirm
        // comes last, after both of them, unlike in the other hooks.
        QVector<ScriptArg> args = {ScriptArg::fromNode(m_element), ScriptArg::fromAny(value1), ScriptArg::fromAny(value2),
                                   ScriptArg::fromAny(value3), ScriptArg::fromAny(value4), ScriptArg::fromAny(value5),
                                   ScriptArg::output(), ScriptArg::output(), ScriptArg::fromInt(confirm)};
        const QString failure =
            QStringLiteral("Invoke script function failed\nfunction name=SetFreqAttributeValue,Node=%1").arg(m_element.tagName());
        const ScriptCallResult result = callHook(*this, function, args, "CDataItem::SetFreqAttributeValue", __LINE__, failure);
        outA = outputValue(args[6]);
        outB = outputValue(args[7]);
        return int(resultInt(*this, function, result, "CDataItem::SetFreqAttributeValue", __LINE__, failure));
    });
}

} // namespace kivo
