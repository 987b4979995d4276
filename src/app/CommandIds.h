/*
 * Gives menus, toolbar and the code that carries commands out one shared set of plain int values.
 * Handlers such as those in ProfileViews.cpp switch on these numbers.
 */
#pragma once

namespace kivo::app {

// The command identifiers of the menus and the toolbar; every action's objectName is its number.
enum CommandId : int {
    // The values follow no order, and the enum itself accepts a duplicate silently, so check a new
    // number against the whole list.
    IdFileNew = 57600,
    IdFileOpen = 57601,
    IdFileClose = 57602,
    IdFileSave = 57603,
    IdFileSaveAs = 57604,
    IdFileMru1 = 57616,
    IdFileImportChannels = 32900,
    IdFileExportChannels = 32901,
    IdAppExit = 57665,
    IdEditAdd = 32771,
    IdEditCut = 57635,
    IdEditCopy = 57634,
    IdEditPaste = 57637,
    IdEditDelete = 32772,
    IdEditRename = 32773,
    IdEditUndo = 57643,
    IdEditRedo = 57644,
    IdDealerInfo = 32774,
    IdViewToolbar = 59392,
    IdViewStatusBar = 59393,
    IdHelpPane = 32781,
    IdRead = 32776,
    IdWrite = 32777,
    IdReset = 32778,
    IdFactoryReset = 32804,
    IdUseDemoRadio = 32840,
    IdProgrammingLog = 32870,
    IdProgramSeries = 32871,
    IdCable = 32841,
    IdReport = 32779,
    IdWindowCascade = 57650,
    IdWindowTile = 57651,
    IdHelpContents = 32780,
    IdAppAbout = 57664,
};

} // namespace kivo::app
