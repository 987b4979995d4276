/*
 * Checks the demo radio files of the installation against its profile templates. For each template
 * it makes a new document, turns that into a radio file and compares the text with the shipped
 * file of the same name, then looks up the region of the radio's model in the catalog.
 */
#include "AppRig.h"

#include "codeplug/CodeplugMemory.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/AppEnvironment.h"
#include "settings/ProductCatalog.h"
#include "transfer/DemoRadio.h"

#include <QDir>

using namespace kivo;
using namespace kivo::test;

// The shipped demo radios are what the templates give (scripts/make-demo-radios.sh), one per
// template, each of a region the installation supports.
TEST(DemoRadios, OnePerTemplateMadeFromItInASupportedRegion)
{
    AppRig rig;
    const QDir templates(rig.installation.file(QStringLiteral("profiletemplate")));
    const QStringList names = templates.entryList({QStringLiteral("*.rc9")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    // Equal counts rule out a demo radio without a template; the comparison by name in the loop
    // covers the other direction.
    EXPECT_EQ(QDir(rig.installation.file(QStringLiteral("demo"))).entryList({QStringLiteral("*.radio")}).size(), names.size());
    for (const QString& file : names) {
        // Drops the four characters of ".rc9".
        const QString name = file.chopped(4);
        SCOPED_TRACE(name.toStdString());
        CKivoCPSDoc doc(rig.app().profileEnvironment());
        ASSERT_TRUE(doc.OnNewDocument(templates.filePath(file)));
        const RadioFile made = DemoRadio::fromDocument(doc);
        EXPECT_EQ(made.toText(), readAll(rig.installation.file(QStringLiteral("demo/") + name + QStringLiteral(".radio"))))
            << "run scripts/make-demo-radios.sh";
        const RadioIdentity identity = CodeplugMemory::identify(made);
        // The two model entries are written as decimal numbers side by side, so 4 and 5 would give
        // "45".
        const QString region = QString::number(identity.model[6]) + QString::number(identity.model[7]);
        EXPECT_TRUE(rig.app().environment().catalog().IsRegionSupported(region)) << region.toStdString();
    }
}
