#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "xml/XmlDocument.h"

#include <QHash>
#include <QVector>

namespace kivo::cli {
namespace {

constexpr int ExitTrouble = 2;

struct Element {
    QString label;
    XmlNode node;
};

// Every element below the root in document order, keyed by its path of names and positions among
// same-named siblings; repeated elements are labelled by position (from 1), channels also by name.
void collect(const XmlNode& parent, const QString& path, QVector<QString>& order, QHash<QString, Element>& out)
{
    QHash<QString, int> seen;
    QHash<QString, int> total;
    for (XmlNode c = parent.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element)
            ++total[c.baseName()];
    for (XmlNode c = parent.firstChild(); c; c = c.nextSibling()) {
        if (c.nodeType() != XmlNodeType::Element)
            continue;
        const QString name = c.baseName();
        const int n = ++seen[name];
        const QString key = QStringLiteral("%1/%2[%3]").arg(path, name).arg(n);
        QString label = total[name] > 1 || name == QLatin1String("channel") || name == QLatin1String("frequency") ||
                                name == QLatin1String("preset")
                            ? QStringLiteral("%1[%2]").arg(name).arg(n)
                            : name;
        if (name == QLatin1String("channel"))
            label += QStringLiteral(" \"%1\"").arg(c.getAttribute(QStringLiteral("name")));
        order << key;
        out.insert(key, {label, c});
        collect(c, key, order, out);
    }
}

bool load(CliContext& ctx, const QString& path, XmlDocument& doc)
{
    QString text;
    if (!readTextFile(ctx, path, text))
        return false;
    if (!doc.loadXml(text)) {
        ctx.error(QStringLiteral("%1: %2 (line %3)").arg(path, doc.parseError().reason).arg(doc.parseError().line));
        return false;
    }
    return true;
}

QString shown(const XmlNode& element, const QString& attribute)
{
    return element.hasAttribute(attribute) ? QStringLiteral("\"%1\"").arg(element.getAttribute(attribute))
                                           : QStringLiteral("(none)");
}

int diff(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.error(QStringLiteral("usage: kivocps-cli diff A B"));
        return ExitUsage;
    }
    XmlDocument a, b;
    if (!load(ctx, args[0], a) || !load(ctx, args[1], b))
        return ExitTrouble;
    QVector<QString> order, orderB;
    QHash<QString, Element> inA, inB;
    collect(a.documentElement(), QString(), order, inA);
    collect(b.documentElement(), QString(), orderB, inB);
    for (const QString& key : orderB)
        if (!inA.contains(key))
            order << key;

    int differences = 0;
    for (const QString& key : order) {
        const auto ea = inA.find(key);
        const auto eb = inB.find(key);
        if (ea == inA.end() || eb == inB.end()) {
            const bool onlyA = eb == inB.end();
            ctx.out() << (onlyA ? ea->label : eb->label) << (onlyA ? ": only in A" : ": only in B") << Qt::endl;
            ++differences;
            continue;
        }
        QStringList names;
        for (const XmlNode& attr : ea->node.attributes())
            names << attr.nodeName();
        for (const XmlNode& attr : eb->node.attributes())
            if (!names.contains(attr.nodeName()))
                names << attr.nodeName();
        for (const QString& name : names) {
            if (ea->node.hasAttribute(name) == eb->node.hasAttribute(name) &&
                ea->node.getAttribute(name) == eb->node.getAttribute(name))
                continue;
            ctx.out() << ea->label << '@' << name << ": " << shown(ea->node, name) << " -> " << shown(eb->node, name)
                      << Qt::endl;
            ++differences;
        }
    }
    return differences ? ExitFailure : ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("diff"), QStringLiteral("A B"),
                               QStringLiteral("List every attribute that differs between two profiles."),
                               QStringLiteral("Element by element in document order (repeated elements by position from "
                                              "1, a channel also by its name in A): 'ELEMENT@ATTR: \"a\" -> \"b\"', "
                                              "(none) for a missing attribute, 'only in A/B' for a missing element. "
                                              "Exit 0 when equal, 1 when they differ, 2 when a file cannot be read."),
                               diff});

} // namespace
} // namespace kivo::cli
