#pragma once

#include "reports/ReportGenerator.h"

#include <functional>

class QWidget;

namespace kivo {

class AppEnvironment;
class CKivoCPSDoc;
class Hive;

// The Report command of a profile window, for the window that has the active document.
//
//   runReportCommand(this, environment, document, [page] { return page->CommitEdits(); });
//
// The active page commits its pending edits first (false stops the command); then the chooser
// opens, the chosen report is generated from the document's profile, written and shown in the
// viewer, all modal over parent. Messages are message boxes over parent.
void runReportCommand(QWidget* parent, AppEnvironment& environment, CKivoCPSDoc& document,
                      const std::function<bool()>& commitEdits = {});

// Shows a written report in the viewer, modal; the printing margins are the report's while it is
// open and the user's again afterwards.
void showReport(QWidget* parent, const SavedReport& report, Hive& user);

} // namespace kivo
