/*
 * Checks the help from its source folders on disk, through the help files an installation names,
 * to the two places that show it: the viewer window and the pane beside a page. The tests on
 * folders and links loop over languages, so a list that came back too short would pass unseen;
 * they therefore check the size or content of such lists first. The window tests drive a program
 * through AppRig. Where the language or the registry must differ, the rig is built with false, the
 * installation is changed, and only then is start() called.
 */
#include "AppRig.h"

#include "app/CHelpView.h"
#include "app/CommandIds.h"
#include "app/HelpBrowser.h"
#include "app/HelpFile.h"
#include "app/HelpViewer.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"
#include "settings/AppEnvironment.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"

#include <QDir>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Points the English help at another file by way of the machine hive. Call it before rig.start():
// the Hive is local, so it is gone again by the time the program starts.
void setEnglishHelpFile(AppRig& rig, const QString& value)
{
    Hive machine(rig.installation.machineHive(), Hive::Access::ReadWrite);
    machine.setValue(RegistryConfig::applicationKey() + QStringLiteral("\\Language\\English"), QStringLiteral("HelpFileName"),
                     RegValue::sz(value));
}

// The row of the contents whose title starts with text, searched through the whole tree.
QModelIndex contentsRow(QAbstractItemModel* model, const QString& text, const QModelIndex& parent = {})
{
    // Depth first, a row before its children, so the first match in reading order wins. Only
    // column 0 is searched.
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (i.data().toString().startsWith(text))
            return i;
        // An invalid result from a branch means nothing was found there, and the search goes on
        // with the next sibling.
        if (const QModelIndex below = contentsRow(model, text, i); below.isValid())
            return below;
    }
    // An invalid index stands for "not found", which lets a caller poll with isValid() while the
    // model is still filling.
    return {};
}

// The languages the installation offers and names a help file for, each with its help file.
QList<std::pair<QString, QString>> helpFilesOfTheLanguages(AppEnvironment& env)
{
    // A language without a help file path is left out silently, so a caller that needs a certain
    // language has to look for its name in the result.
    QList<std::pair<QString, QString>> files;
    for (const QString& language : env.catalog().GetSupportLanguages())
        if (const QString path = env.registry().helpFilePath(language); !path.isEmpty())
            files.append({language, path});
    return files;
}

} // namespace

// Three checks for each language: a topic for each page kind, a topic for each control in the help
// map, and a target for each link between topics.
TEST(Help, EveryControlOfTheHelpMapHasItsTopicInEveryLanguage)
{
    AppRig rig;
    AppEnvironment& env = rig.app().environment();
    const auto languages = helpFilesOfTheLanguages(env);
    QStringList names;
    for (const auto& [language, path] : languages)
        names << language;
    // Without this check a language that lost its registry entry would drop out of the list and
    // the loop below would pass without it.
    for (const QString& must : {QStringLiteral("English"), QStringLiteral("German")})
        EXPECT_TRUE(names.contains(must)) << must.toStdString() << " has no help file";

    for (const auto& [language, path] : languages) {
        // The file is opened by its path and not through the running program, so one run can go
        // through the help of all these languages.
        const HelpFile help(path);
        ASSERT_TRUE(help.isReady()) << path.toStdString();
        const std::string in = " in the help of " + language.toStdString();
        for (int kind = 0; kind < PageKindCount; ++kind) {
            // The id is used in two spellings: lower case for the topic, as it stands for the
            // XPath query, which is case sensitive. A page id "Abc" needs the topic abc.htm but is
            // looked up as dfns:Abc.
            const QString pageId = QString::fromLatin1(pageIdentityOf(kind).pageId);
            EXPECT_TRUE(help.hasTopic(pageId.toLower() + QStringLiteral(".htm"))) << pageId.toStdString() << in;
            const XmlNodeList map = env.settings().helpPanMap.selectNodes(QStringLiteral("//dfns:%1/dfns:map").arg(pageId));
            for (int i = 0; i < map.length(); ++i) {
                // pageName may carry an anchor, as in channel.htm#autoscan, and is passed on
                // whole.
                const QString topic = map.item(i).getAttribute(QStringLiteral("pageName"));
                EXPECT_TRUE(help.hasTopic(topic)) << pageId.toStdString() << " control " << map.item(i).getAttribute(QStringLiteral("id")).toStdString()
                                                  << ": no " << topic.toStdString() << in;
            }
        }
        // The links between topics lead to a topic, anchors included.
        static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\":]+)\""));
        // The filter "htm" keeps style sheets and other files out, since only topics are searched
        // for links.
        const QList<QUrl> topics = help.engine()->files(QHelpEngineCore::namespaceName(path), QString(), QStringLiteral("htm"));
        // Each page kind has its own topic and the manual has further ones, so the count must
        // exceed PageKindCount. An empty list, which would skip the link check, fails here too.
        EXPECT_GT(topics.size(), PageKindCount) << in;
        for (const QUrl& topic : topics) {
            const QString text = QString::fromUtf8(help.fileData(topic));
            // The pattern accepts no colon in the target, so links with a scheme such as https:
            // are passed over. The rest is captured up to the closing quote, anchor included.
            for (const QRegularExpressionMatch& m : link.globalMatch(text))
                EXPECT_TRUE(help.hasTopic(m.captured(1))) << topic.fileName().toStdString() << " links to " << m.captured(1).toStdString() << in;
        }
    }
}

// The help of every installed language has the topics of the English help, each with the same
// anchors, so every link of the help map lands where it does in English; and every language with a
// table has its help.
TEST(Help, EveryLanguageHasEveryTopicAndAnchorOfTheEnglishHelp)
{
    // This test reads the source folders directly and starts no program.
    const QString root = sourceDataDir() + QStringLiteral("/help/");
    // The word boundary keeps the end of a longer word, as in grid="...", from counting as an
    // anchor.
    static const QRegularExpression anchor(QStringLiteral("\\bid=\"([^\"]+)\""));
    const auto anchorsOf = [](const QString& path) {
        QStringList ids;
        for (const QRegularExpressionMatch& m : anchor.globalMatch(QString::fromUtf8(readAll(path))))
            ids << m.captured(1);
        // Sorted, because a translation may order its sections differently. Duplicates stay in the
        // list, so an id used twice in one language and once in English is a difference.
        ids.sort();
        return ids;
    };
    const QStringList topics = QDir(root + QStringLiteral("English")).entryList({QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_GT(topics.size(), PageKindCount);
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Lists are compared in order, so installedLanguages() has to return the names in the order in
    // which QDir sorts the folders.
    EXPECT_EQ(folders, installedLanguages()) << "a help folder for each language table, and a table for each help folder";
    for (const QString& language : folders) {
        // The pattern here is * and not *.htm, so a stray file of another type in a language
        // folder fails as well. English is one of the folders and is held to the same rule.
        EXPECT_EQ(QDir(root + language).entryList({QStringLiteral("*")}, QDir::Files), topics) << language.toStdString();
        for (const QString& topic : topics)
            EXPECT_EQ(anchorsOf(root + language + u'/' + topic), anchorsOf(root + QStringLiteral("English/") + topic))
                << language.toStdString() << " " << topic.toStdString();
    }
}

TEST(Help, AProgramStartedInGermanShowsTheGermanHelp)
{
    AppRig rig(false);
    rig.installation.setUserLanguage(QStringLiteral("German"));
    ASSERT_TRUE(rig.start());
    CChildFrame* c = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(c && c->helpView());
    // The anchor is the same as in English; only the text of the section shows which language was
    // loaded.
    c->showHelpTopic(QStringLiteral("channel.htm#autoscan"));
    EXPECT_TRUE(c->helpView()->toPlainText().contains(QStringLiteral("beginnt mit dem Absuchen der Scanliste")))
        << c->helpView()->toPlainText().toStdString();
}

// The cases follow the steps of opening the help: a file name in the registry, a file under that
// name, a format that can be read. Each gets a fresh rig, so no message or setting carries over.
TEST(Help, ContentAndIndexSaysWhyTheFileCannotBeShown)
{
    const struct {
        const char* helpFileName;
        QByteArray content; // written as help/Broken.qch when not empty
        const char* message;
    } cases[] = {
        {"", {}, "Error: Can not find help file information in registry!"},
        {"help/Missing.qch", {}, "Error: Can not find the help file!"},
        {"help/Broken.qch", "not a help file", "Error: Help File format is invalid!"},
    };
    for (const auto& c : cases) {
        AppRig rig(false);
        setEnglishHelpFile(rig, QString::fromLatin1(c.helpFileName));
        if (!c.content.isEmpty())
            rig.installation.writeFile(QStringLiteral("help/Broken.qch"), c.content);
        ASSERT_TRUE(rig.start());
        // The answer is arranged before the command, because the message box opens in response to
        // it.
        rig.modal.click(QStringLiteral("OK"));
        rig.trigger(IdHelpContents);
        ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); })) << c.helpFileName;
        // The whole list is compared, so a second message, or one shown during the start, fails
        // too.
        EXPECT_EQ(rig.modal.messages, QStringList{QString::fromLatin1(c.message)}) << c.helpFileName;
        EXPECT_EQ(rig.frame().helpViewer(), nullptr);
    }
}

TEST(Help, ContentAndIndexOpensTheManualWithItsContentsAndIndex)
{
    AppRig rig;
    rig.trigger(IdHelpContents);
    HelpViewer* viewer = rig.frame().helpViewer();
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_TRUE(viewer->browser()->toPlainText().startsWith(QStringLiteral("Q5 & Q7 CPS Help"))) << viewer->browser()->toPlainText().toStdString();

    // Contents: a chapter opens its topic.
    QAbstractItemModel* contents = viewer->contents()->model();
    // Qt fills the contents model in the background, so the rows are not there at once; each try
    // searches again from the root.
    ASSERT_TRUE(AppRig::waitFor([&] { return contentsRow(contents, QStringLiteral("Troubleshooting")).isValid(); }));
    const QModelIndex chapter = contentsRow(contents, QStringLiteral("Getting started"));
    // visualRect() gives viewport coordinates, and a click only reaches a row that is scrolled
    // into view.
    viewer->contents()->scrollTo(chapter);
    QTest::mouseClick(viewer->contents()->viewport(), Qt::LeftButton, {}, viewer->contents()->visualRect(chapter).center());
    EXPECT_TRUE(viewer->browser()->toPlainText().startsWith(QStringLiteral("Getting started")));

    // Index: typing a word and Enter opens its topic at its section.
    viewer->tabs()->setCurrentIndex(1);
    // The index is filled in the background as well; typing before it has entries would find
    // nothing to open.
    ASSERT_TRUE(AppRig::waitFor([&] { return viewer->index()->model()->rowCount() > 20; }));
    QTest::keyClicks(viewer->indexFilter(), QStringLiteral("Auto Scan"));
    QTest::keyClick(viewer->indexFilter(), Qt::Key_Return);
    EXPECT_EQ(viewer->browser()->source().fragment(), QStringLiteral("autoscan"));
    EXPECT_TRUE(viewer->browser()->toPlainText().startsWith(QStringLiteral("Channel")));

    // Back returns to the chapter read before; Home to the first page.
    auto* back = viewer->findChild<QToolButton*>(QStringLiteral("helpBack"));
    // The history now holds the chapter and, after it, the index topic, so one step back must land
    // on the chapter.
    ASSERT_TRUE(back && back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(viewer->browser()->toPlainText().startsWith(QStringLiteral("Getting started")));
    QTest::mouseClick(viewer->findChild<QToolButton*>(QStringLiteral("helpHome")), Qt::LeftButton);
    EXPECT_TRUE(viewer->browser()->toPlainText().startsWith(QStringLiteral("Q5 & Q7 CPS Help")));

    // A link inside a topic follows into the help, its style sheet included.
    EXPECT_FALSE(rig.frame().helpFile().fileData(rig.frame().helpFile().topicUrl(QStringLiteral("help.css"))).isEmpty());
}

TEST(Help, ThePaneShowsTheTopicOfAControlAndStaysBlankWithoutOne)
{
    AppRig rig;
    CChildFrame* c = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(c && c->helpView());
    CHelpView* pane = c->helpView();
    c->showHelpTopic(QStringLiteral("channel.htm#autoscan"));
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("starts scanning the scan list")));
    EXPECT_EQ(pane->shownUrl().fragment(), QStringLiteral("autoscan"));
    // The fragment only tells which address was asked for; a scroll position above 0 tells that
    // the pane really moved to the section.
    const int scrolled = pane->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0) << "the pane shows the control's section, not the top of the page";

    // nosuchpage.htm is not in the help: an unknown topic has to clear the pane and not leave the
    // previous text standing.
    for (const QString& blank : {QString(), QStringLiteral("nosuchpage.htm#x")}) {
        c->showHelpTopic(blank);
        EXPECT_EQ(pane->toPlainText(), QString()) << blank.toStdString();
    }
    // Shown again after a blank, the topic loads again.
    c->showHelpTopic(QStringLiteral("channel.htm#autoscan"));
    // This is the topic shown before the blanks, so a pane that skips a repeated topic must also
    // forget it when it goes blank.
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("starts scanning the scan list")));
}

TEST(Help, ThePaneFollowsTheFocusThroughAPageAndGoesBlankOnAnotherPage)
{
    AppRig rig;
    CChildFrame* c = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(c && c->helpView());
    auto* tree = qobject_cast<CKivoCPSTreeView*>(c->tree());
    ASSERT_TRUE(tree);
    // Only an active window gives its widgets the keyboard focus, and the pane follows the focus.
    rig.frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
    QTreeWidgetItem* channel = tree->itemFor(ChannelPage, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(channel).center());
    QWidget* name = c->currentPage()->findChild<QWidget*>(QStringLiteral("1085"));
    ASSERT_TRUE(name);
    QTest::mouseClick(name, Qt::LeftButton);
    CHelpView* pane = c->helpView();
    EXPECT_EQ(pane->shownUrl().fragment(), QStringLiteral("name"));
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("The name of the channel on the radio's display")));
    // Sent to whichever widget has the focus, as a real key press would be. The next check thereby
    // also fixes the tab order from 1085 to 1032.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("1032"));
    EXPECT_EQ(pane->shownUrl().fragment(), QStringLiteral("disable"));

    QTreeWidgetItem* info = tree->itemFor(RadioInfoPage, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(info).center());
    EXPECT_EQ(pane->toPlainText(), QString()) << "another page starts with a blank pane";
}
