#pragma once

#include "settings/ButtonFeatures.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kivo {

class CKivoCPSDoc;

// The values that differ from radio to radio in a series: a CSV file whose first column is
// "serial" (the radio's serial) or "radio" (its place in the series, from 1), and whose other
// columns name profile fields as "kivocps-cli edit --set" does, ELEMENT[N]@FIELD:
//
//   serial,setting@powerupString,channel[2]@name,setting@stationID
//   123TXR4567,TRUCK 1,YARD,RPT1
//
// An empty cell leaves the field as the profile has it. The values go into the radio's copy of the
// profile through the one edit call, under the rules, before its write.
class RadioValues {
public:
    using Values = QList<QPair<QString, QString>>; // column, value

    bool load(const QString& path, QString* error);
    bool parse(const QByteArray& csv, QString* error);
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool bySerial() const { return m_bySerial; }

    // The non-empty values of the radio with serial, or of the number-th radio of the series.
    Values valuesFor(const QString& serial, int number) const;

    // Applies values to document; empty when every one was taken, else the message of the first
    // refusal (the field, the value and why), after which the document is not to be written.
    static QString apply(CKivoCPSDoc& document, const Values& values, const ButtonFeatures& buttons = {});

    // The fields of a CSV line (RFC 4180 quoting).
    static QStringList csvFields(const QString& line);

private:
    QStringList m_columns;
    QList<QStringList> m_rows;
    bool m_bySerial = true;
};

} // namespace kivo
