#pragma once

#include "log/TransferRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kivo {

// The programming log's records as files for other programs: CSV (RFC 4180, a heading line of
// the column names below, UTF-8) and JSON (an array of objects keyed by the same names). The
// names and the result and operation values are the stored ones, never translated, so a script
// reads every language's export alike.
namespace LogExport {

// source, sequence, started_utc, duration_ms, workstation, user, operation, result,
// message_number, message_text, model, serial, firmware, codeplug_version, profile,
// image_sha256, backup, cable, simulated
const QStringList& columnNames();
QStringList fields(const TransferRecord& record);
QByteArray csv(const QList<TransferRecord>& records);
QByteArray json(const QList<TransferRecord>& records);

} // namespace LogExport

} // namespace kivo
