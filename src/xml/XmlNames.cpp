/*
 * Builds the selection binding that ties dfns to the profile namespace.
 */
#include "xml/XmlNames.h"

namespace kivo {

QString dfnsSelectionNamespaces()
{
    return QStringLiteral("xmlns:dfns=\"%1\"").arg(ProfileNamespaceUri);
}

} // namespace kivo
