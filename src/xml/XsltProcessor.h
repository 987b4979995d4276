#pragma once

#include "xml/XmlDocument.h"

#include <QString>

namespace kivo {

// Runs a style sheet over a document and returns the output as text. A style sheet may not
// write files, create folders or use the network, and reads (document(), xsl:include) are limited
// to the folder given; anything else fails the transformation.
class XsltProcessor {
public:
    explicit XsltProcessor(QString readableFolder = QString());

    // Throws XmlException when the style sheet does not compile or the run fails.
    QString transform(const XmlDocument& source, const XmlDocument& styleSheet) const;

private:
    QString m_readableFolder;
};

} // namespace kivo
