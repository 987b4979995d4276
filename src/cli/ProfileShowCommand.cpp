/*
 * Prints a profile as XML, as aligned text or as JSON. show() opens the file and picks the form:
 * the XML comes straight from the document's validated data, while Table and json() walk the
 * element tree and let ProfileFields turn stored values into readable ones. Table chooses by name
 * which elements it prints and in what order. json() follows the tree as it finds it, and show()
 * afterwards marks the channels in use.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivo::cli {
namespace {

// fieldsOf() and json() leave the name out to get child elements of every kind.
QList<XmlNode> elements(const XmlNode& parent, const QString& name = QString())
{
    return ProfileFields::elementsOf(parent, name);
}

XmlNode child(const XmlNode& parent, const QString& name) { return ProfileFields::firstElement(parent, name); }

// Rows of cells as columns as wide as their widest cell, two blanks apart.
void printTable(QTextStream& out, const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Rows may differ in length, so the list of widths grows with the longest row seen so
            // far.
            if (i == widths.size())
                widths << 0;
            widths[i] = qMax(widths[i], row[i].size());
        }
    for (const QStringList& row : rows) {
        QString line = QStringLiteral("  ");
        // A column whose widest cell has 5 characters is padded to 7. The last cell of a row is
        // not padded, so lines do not end in blanks.
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        out << line << '\n';
    }
}

class Table {
public:
    Table(QTextStream& out, const XmlNode& root, const ProfileFields& fields) : m_out(out), m_root(root), m_fields(fields) {}

    void print()
    {
        for (const char* name : {"factory_setting", "limit"})
            fieldsOf(child(m_root, QString::fromLatin1(name)));
        const XmlNode setting = child(m_root, QStringLiteral("setting"));
        fieldsOf(setting);
        channels();
        frequencies();
    }

private:
    QString text(const XmlNode& element, const char* attribute) const
    {
        return m_fields.text(element, QString::fromLatin1(attribute));
    }

    // The frequency an entry index points at, in MHz.
    QString mhz(const XmlNode& channel, const char* attribute) const
    {
        // From a text such as '3 (446.00625)' the part after the bracket is taken and its last
        // character dropped, which leaves 446.00625. A text without a bracket is returned whole.
        const QString t = text(channel, attribute);
        const qsizetype open = t.indexOf(u'(');
        return open < 0 ? t : t.mid(open + 1).chopped(1);
    }

    // An element's fields as name and value, then those of its child elements.
    void fieldsOf(const XmlNode& element)
    {
        if (element.isNull())
            return;
        m_out << '\n' << element.baseName() << '\n';
        QList<QStringList> rows;
        for (const XmlNode& a : element.attributes())
            rows << QStringList{a.nodeName(), m_fields.text(element, a.nodeName())};
        // The children share the table of their parent. Their label names the element as well as
        // the field, which keeps the fields of several presets apart. Deeper levels are not
        // printed.
        for (const XmlNode& c : elements(element))
            for (const XmlNode& a : c.attributes())
                rows << QStringList{ProfileFields::label(c, a.nodeName()), m_fields.text(c, a.nodeName())};
        printTable(m_out, rows);
    }

    void channels()
    {
        const QList<XmlNode> all = elements(child(m_root, QStringLiteral("channels")), QStringLiteral("channel"));
        // The smaller of the two numbers, so the loop below cannot run past the list: with 16
        // channel elements and a setting of 20 it stops at all[15]. A setting that is not a number
        // counts as 0 and gives tables with headings only.
        const int inUse = qMin(int(all.size()),
                               child(m_root, QStringLiteral("setting")).getAttribute(QStringLiteral("numberChannels")).toInt());
        const StringTable& strings = StringTable::Process();
        // The headings arrive as one string with a bar between the columns. Their number and order
        // have to match the cells filled in below, here and in the options table.
        QList<QStringList> main = {strings.LoadString(Msg::ChannelHeadings).split(u'|')};
        QList<QStringList> options = {strings.LoadString(Msg::ChannelOptionHeadings).split(u'|')};
        for (int i = 0; i < inUse; ++i) {
            const XmlNode& c = all[i];
            const QString number = QString::number(i + 1);
            const QString rxBw = text(c, "rx_bw"), txBw = text(c, "tx_bw");
            // Equal bandwidths are printed once. If they differ, the receive side comes first, so
            // 12.5 and 25 become 12.5/25.
            main << QStringList{number, text(c, "name"), mhz(c, "rx_freq_ndx"), text(c, "rx_code"), mhz(c, "tx_freq_ndx"),
                                text(c, "tx_code"), rxBw == txBw ? rxBw : rxBw + QLatin1Char('/') + txBw};
            // Number and name are repeated so that a row here can be matched with its row in the
            // first table.
            options << QStringList{number, text(c, "name"), text(c, "talkaround_power"), text(c, "repeater_power"),
                                   text(c, "repeater"), text(c, "autoScan"), text(c, "scramble_code"),
                                   text(c, "disable_channel"), text(c, "talkaround_scan"), text(c, "in_scanlist")};
        }
        m_out << "\nchannels\n";
        printTable(m_out, main);
        m_out << '\n';
        printTable(m_out, options);
        // The note gives the number left out: with 16 channels and 10 in use it is 6.
        if (inUse < all.size())
            m_out << "  " << strings.Format(Msg::ChannelsNotInUse, {int(all.size()) - inUse}) << '\n';
    }

    void frequencies()
    {
        QList<QStringList> rows = {StringTable::Process().LoadString(Msg::FrequencyHeadings).split(u'|')};
        int n = 0;
        // The number printed is the position that --set-frequency and --delete-frequency of the
        // edit command take.
        for (const XmlNode& f : elements(child(m_root, QStringLiteral("frequencies")), QStringLiteral("frequency")))
            rows << QStringList{QString::number(++n), text(f, "freq"), text(f, "bandwidth"), text(f, "power_level"),
                                text(f, "compander_lle_mode")};
        m_out << "\nfrequencies\n";
        printTable(m_out, rows);
    }

    // The stream and the fields are only borrowed and must outlive the table; show() uses it as a
    // temporary within one statement.
    QTextStream& m_out;
    XmlNode m_root;
    const ProfileFields& m_fields;
};

// An element as an object of its fields; a child element that repeats (or is a channel, frequency
// or preset) as an array, a container of one kind of element as that array.
QJsonValue json(const XmlNode& element, const ProfileFields& fields, int number = 0)
{
    const QList<XmlNode> children = elements(element);
    // An array has no place for attributes, so only an element without any can become one, and its
    // children must share one name. An element with neither attributes nor children stays an empty
    // object.
    if (element.attributes().length() == 0 && !children.isEmpty()
        && std::all_of(children.begin(), children.end(), [&](const XmlNode& c) { return c.baseName() == children.first().baseName(); })) {
        QJsonArray list;
        int n = 0;
        for (const XmlNode& c : children)
            list << json(c, fields, ++n);
        return list;
    }
    QJsonObject object;
    // Zero stands for an element without a position, which gets no number.
    if (number > 0)
        object.insert(QStringLiteral("number"), number);
    for (const XmlNode& a : element.attributes())
        object.insert(a.nodeName(), fields.json(element, a.nodeName()));
    QHash<QString, QJsonArray> repeated;
    for (const XmlNode& c : children) {
        const QString name = c.baseName();
        // A preset goes into an array even when it is the only one, so a script finds the same
        // shape whatever the count. The number is the size of the array before the append plus
        // one, counted separately for each name.
        if (name == QLatin1String("preset") || elements(element, name).size() > 1)
            repeated[name] << json(c, fields, int(repeated[name].size()) + 1);
        else
            object.insert(name, json(c, fields));
    }
    // The random order of the hash does not show in the output, because QJsonObject keeps its keys
    // sorted.
    for (auto it = repeated.cbegin(); it != repeated.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

int show(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const bool table = takeFlag(args, {QStringLiteral("--table")});
    const bool asJson = takeFlag(args, {QStringLiteral("--json")});
    if (args.size() != 1 || (table && asJson)) {
        ctx.error(QStringLiteral("usage: kivocps-cli show FILE [--table | --json]"));
        return ExitUsage;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = openProfile(*env, args.first());
    if (!doc)
        return ExitFailure;
    // The XML needs no units, so this form ends before the fields are built. Qt::endl also flushes
    // the stream, which the other two forms do themselves.
    if (!table && !asJson) {
        ctx.out() << doc->DataModel().ValidatedDocument().xml() << Qt::endl;
        return ExitOk;
    }
    const ProfileFields fields(doc->RootItem(), buttonFeatures(ctx));
    const XmlNode root = doc->RootItem().element();
    if (table) {
        Table(ctx.out(), root, fields).print();
        ctx.out().flush();
        return ExitOk;
    }
    QJsonObject object = json(root, fields).toObject();
    const QList<XmlNode> channels = elements(child(root, QStringLiteral("channels")), QStringLiteral("channel"));
    // Compared with positions only, so no upper limit is needed: a setting of 2 marks the first
    // two channels, and one above the count marks them all.
    const int inUse = child(root, QStringLiteral("setting")).getAttribute(QStringLiteral("numberChannels")).toInt();
    QJsonArray list = object.value(QStringLiteral("channels")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Qt's JSON containers hand out copies of their values, so each channel is taken out,
        // changed and put back, and the list is inserted into the object again after the loop.
        QJsonObject c = list[i].toObject();
        c.insert(QStringLiteral("in_use"), i < inUse);
        list[i] = c;
    }
    // Done for an empty list too, so a profile without channels still has the key, with an empty
    // array.
    object.insert(QStringLiteral("channels"), list);
    ctx.out() << QJsonDocument(object).toJson(QJsonDocument::Indented);
    ctx.out().flush();
    return ExitOk;
}

// The units promised here are those of ProfileFields, which the edit command also parses with, so
// printed values and accepted values have to be kept in step.
CliCommandRegistrar registrar(
    {QStringLiteral("show"), QStringLiteral("FILE [--table | --json]"),
     QStringLiteral("Print a profile file: its working XML, or its settings, channels and frequencies."),
     QStringLiteral("Without an option, the profile as the pages edit it, as UTF-8 XML: validated and with the fields "
                    "of the installation's codeplug version.\n"
                    "--table  the fields of factory_setting, limit and setting, the channels in use and the frequency "
                    "table as aligned text, in the units 'edit' takes: MHz, tone and code names, button features, "
                    "bandwidth, power and compander options, entries and channels counted from 1.\n"
                    "--json   the same as one JSON object for scripts: every element by its name with its fields "
                    "(frequencies as MHz numbers, flags as true or false, names as text); \"channels\" and "
                    "\"frequencies\" are arrays with \"number\" from 1, each channel with \"in_use\"."),
     show});

} // namespace
} // namespace kivo::cli
