#pragma once

#include <QString>

namespace kivo {

// The one namespace of profiles, setting files and schema annotations' targets.
inline const QString ProfileNamespaceUri = QStringLiteral("http://www.kivocps.org/DataProfile");
// Extension namespace of our XSLT processor, bound to the "ms" prefix in profile selections.
inline const QString XsltExtensionNamespaceUri = QStringLiteral("http://exslt.org/common");
// Namespace of the hook annotations in the schema.
inline const QString SchemaExtensionNamespaceUri = QStringLiteral("http://www.kivocps.org/SchemaExtension");
inline const QString XmlSchemaNamespaceUri = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// "xmlns:dfns='…'" — the selection namespaces of setting documents and profiles.
QString dfnsSelectionNamespaces();

} // namespace kivo
