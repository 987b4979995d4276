#pragma once

// Internal to the XML layer: the shared state behind XmlDocument and XmlNode handles.

#include "xml/XmlDocument.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <functional>
#include <vector>

namespace kivo::detail {

struct XmlDocImpl {
    xmlDocPtr doc = nullptr;
    std::vector<xmlDocPtr> retired;   // documents replaced by a later load; handles may still point in
    std::vector<xmlNodePtr> orphans;  // nodes created or removed; freed with the document if still detached
    xmlNsPtr droppedNs = nullptr;     // redundant declarations taken off attached nodes; detached ones may still use them
    QString selectionNamespaces;
    QVector<QPair<QByteArray, QByteArray>> bindings; // prefix -> uri
    XmlParseError parseError;
    bool hadDeclaration = false;
    bool preserveWhiteSpace = false;

    xmlXPathContextPtr xpathContext = nullptr;
    QHash<QString, xmlXPathCompExprPtr> compiled;
    static constexpr qsizetype MaxCompiledPaths = 512;
    void clearCompiled();

    XmlDocImpl();
    ~XmlDocImpl();
    XmlDocImpl(const XmlDocImpl&) = delete;
    XmlDocImpl& operator=(const XmlDocImpl&) = delete;

    void adopt(xmlNodePtr node) { orphans.push_back(node); }
    void replaceDoc(xmlDocPtr newDoc);
    // Selects with the document's bindings, relative to contextNode.
    QVector<xmlNodePtr> select(xmlNodePtr contextNode, const QString& xpath, bool firstOnly);
};

// Turns libxml2 strings into QString and back.
inline QString fromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }
inline QByteArray toXml(const QString& s) { return s.toUtf8(); }
inline const xmlChar* xc(const QByteArray& b) { return reinterpret_cast<const xmlChar*>(b.constData()); }

// While set (on this thread), files for which it answers true may be loaded by the XSLT processor.
extern thread_local const std::function<bool(const QString&)>* t_allowedReadCheck;

// Installs the entity loader that refuses everything; called before any parse.
void ensureXmlLibraryInitialised();

} // namespace kivo::detail
