/*
 * Drives the Dealer Information dialog with typed keys and compares what its fields show with what
 * the user hive holds. Each visit is scripted on rig.modal before the menu command opens the
 * dialog, and storedUnits then reads the hive through an object of its own. In the dialog a line
 * break is one character, in the hive it is CR LF, and the limit of 250 applies to the stored
 * form. The last test changes the hive behind the running application and expects a message
 * instead of the dialog.
 */
#include "AppRig.h"

#include "app/CDealerInfoDialog.h"
#include "app/CommandIds.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

QString englishKey() { return RegistryConfig::applicationKey() + QStringLiteral("\\Language\\English"); }

// A missing value comes back as "<absent>", so a text stored empty can be told from one that was
// not stored.
QString storedUnits(AppRig& rig, const char* name)
{
    const auto value = Hive(rig.installation.userHive(), Hive::Access::ReadOnly).queryValue(englishKey(), QLatin1String(name));
    return value ? value->units() : QStringLiteral("<absent>");
}

// The fields are found by their number: 1001 is stored as DealerInfoLeft, 1005 as DealerInfoMiddle
// and 1002 as DealerInfoRight. The result is null if the dialog has no such field.
QPlainTextEdit* field(QWidget* dialog, int id) { return dialog->findChild<QPlainTextEdit*>(QString::number(id)); }

} // namespace

TEST(DealerInfo, TypedTextsAreStoredWithLineBreaksAndShownAgain)
{
    AppRig rig;
    rig.modal.then([](QWidget* d) {
        ASSERT_EQ(d->objectName(), QStringLiteral("CDealerInfoDialog"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Dealer Information"));
        QPlainTextEdit* left = field(d, 1001);
        ASSERT_TRUE(left && field(d, 1005) && field(d, 1002));
        QTest::keyClicks(left, QStringLiteral("Radio Shop"));
        QTest::keyClick(left, Qt::Key_Return); // a line break, the dialog stays
        QTest::keyClicks(left, QStringLiteral("Main Street 1"));
        EXPECT_TRUE(d->isVisible());
        QTest::keyClicks(field(d, 1002), QString(260, u'x')); // more than a field takes
        EXPECT_EQ(field(d, 1002)->toPlainText().size(), CDealerInfoDialog::MaxCharacters);
        field(d, 1005)->selectAll();
        QTest::keyClick(field(d, 1005), Qt::Key_Delete);
        // Button 1 stores the texts and closes the dialog; button 2, used further down, cancels.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    rig.trigger(IdDealerInfo);
    ASSERT_TRUE(AppRig::waitFor([&] { return storedUnits(rig, "DealerInfoLeft").startsWith(u'R'); }));
    EXPECT_EQ(storedUnits(rig, "DealerInfoLeft"), QStringLiteral("Radio Shop\r\nMain Street 1"));
    EXPECT_EQ(storedUnits(rig, "DealerInfoRight"), QString(250, u'x'));
    // A cleared field is stored as an empty text. Were it left out, storedUnits would return
    // "<absent>".
    EXPECT_EQ(storedUnits(rig, "DealerInfoMiddle"), QString());

    rig.modal.then([](QWidget* d) {
        EXPECT_EQ(field(d, 1001)->toPlainText(), QStringLiteral("Radio Shop\nMain Street 1"));
        EXPECT_EQ(field(d, 1002)->toPlainText(), QString(250, u'x')) << "500 bytes open again";
        QTest::keyClicks(field(d, 1005), QStringLiteral("not kept"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    rig.trigger(IdDealerInfo);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(storedUnits(rig, "DealerInfoMiddle"), QString()) << "Cancel stores nothing";
}

// The limit counts what is stored, a line break as CR LF: ten typed lines of 24 characters stop
// where the hive's 250 units end, and the dialog opens them again.
TEST(DealerInfo, LinesAreCountedAsStoredSoTheDialogAlwaysOpensAgain)
{
    AppRig rig;
    QString typed;
    rig.modal.then([&typed](QWidget* d) {
        QPlainTextEdit* left = field(d, 1001);
        ASSERT_TRUE(left);
        // A full line takes 24 + 2 = 26 stored units, so nine lines take 234. The tenth line has
        // room for 16 characters, which makes 250, and its Return no longer fits.
        for (int line = 0; line < 10; ++line) {
            QTest::keyClicks(left, QString(24, QChar(u'a' + line)));
            QTest::keyClick(left, Qt::Key_Return);
        }
        // Taken before the click, while the dialog still exists; the second visit compares against
        // it.
        typed = left->toPlainText();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    rig.trigger(IdDealerInfo);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    const QString stored = storedUnits(rig, "DealerInfoLeft");
    EXPECT_EQ(stored.size(), CDealerInfoDialog::MaxCharacters);
    // The replacement is made on a copy, because replace() changes its string in place and typed
    // is needed again below.
    EXPECT_EQ(stored, QString(typed).replace(u'\n', QStringLiteral("\r\n")));
    EXPECT_TRUE(stored.startsWith(QString(24, u'a') + QStringLiteral("\r\n")));

    rig.modal.then([&typed](QWidget* d) {
        EXPECT_EQ(field(d, 1001)->toPlainText(), typed) << "what was stored opens again";
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    rig.trigger(IdDealerInfo);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.messages, QStringList{}) << "no \"too long\" message";
}

TEST(DealerInfo, StoredTextsTheDialogCannotTakeAreRefusedWithTheirMessages)
{
    struct Case {
        const char* what;
        std::function<void(Hive&)> change;
        QString message;
    };
    const QList<Case> cases = {
        {"too long", [](Hive& h) { h.setValue(englishKey(), QStringLiteral("DealerInfoMiddle"), RegValue::multiSz(QString(252, u'y'))); },
         QStringLiteral("The dealer information in the registry is too long to fit the dialog, please check it!")},
        {"deleted by hand",
         [](Hive& h) {
             // Removes the value from the hive file itself, which is in INI format. The end of the
             // key is compared because allKeys() returns names with their groups in front.
             // QSettings writes the change at the latest when it is destroyed, at the end of this
             // function.
             QSettings ini(h.fileName(), QSettings::IniFormat);
             for (const QString& k : ini.allKeys())
                 if (k.endsWith(QLatin1String("DealerInfoRight"), Qt::CaseInsensitive))
                     ini.remove(k);
         },
         QStringLiteral("Error: Load dealer information failed.")},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the damaged hive and the recorded messages of one case out
        // of the next.
        AppRig rig;
        // The application is already running when the hive is changed, so the expected message
        // shows that the texts are read when the dialog is opened.
        Hive user(rig.installation.userHive(), Hive::Access::ReadWrite);
        c.change(user);
        rig.modal.click(QStringLiteral("OK"));
        rig.trigger(IdDealerInfo);
        ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); })) << c.what;
        EXPECT_EQ(rig.modal.messages, QStringList{c.message}) << c.what;
        EXPECT_EQ(rig.frame().findChild<CDealerInfoDialog*>(), nullptr) << c.what;
    }
}
