#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace kivo {

class CDataItem;
class XmlNode;

// What one edit changed in a profile, value by value, so that it can be undone and redone exactly.
// The values a rule stored beside the one edited (a channel's bandwidth following its frequency,
// the presets following a deleted channel, the count of frequencies) belong to it too.
//
// Elements are named by position below the root, each step counted from 0 among the siblings of
// that name: "setting[0]/preset[1]", "channels[0]/channel[4]".
class ProfileChange {
public:
    using Attributes = QVector<QPair<QString, QString>>; // name and value, in document order

    struct Value {
        QString element; // path
        QString attribute;
        QString before;  // null: the attribute was absent
        QString after;   // null: the attribute is gone
    };
    // An element the edit added (absent before) or removed (absent after), with its attributes.
    struct Element {
        QString path;
        Attributes attributes;
        bool added = false;
    };

    // Every element and attribute of a profile, to compare before and after an edit.
    struct State {
        QVector<QPair<QString, Attributes>> elements; // path and attributes, in document order
    };
    static State stateOf(const CDataItem& root);
    static ProfileChange between(const State& before, const State& after);

    bool isEmpty() const { return m_values.isEmpty() && m_elements.isEmpty(); }
    const QVector<Value>& values() const { return m_values; }
    const QVector<Element>& elements() const { return m_elements; }
    // The value an attribute had before or has after the change; null when the change left it alone.
    QString before(const QString& element, const QString& attribute) const;
    QString after(const QString& element, const QString& attribute) const;

    // Puts the profile back as it was before the change (revert) or as the change left it (reapply),
    // without the rules: they judged both states when the edit was made. The profile must stand
    // where the change left it (for revert) or where it started (for reapply), as an undo stack
    // keeps it.
    void revert(const CDataItem& root) const { apply(root, false); }
    void reapply(const CDataItem& root) const { apply(root, true); }

    // The position path of an element of the profile, and the element at such a path (null when
    // there is none).
    static QString pathOf(const CDataItem& root, const CDataItem& element);
    static XmlNode elementAt(const XmlNode& root, const QString& path);

private:
    void apply(const CDataItem& root, bool forward) const;

    QVector<Value> m_values;
    QVector<Element> m_elements;
};

} // namespace kivo
