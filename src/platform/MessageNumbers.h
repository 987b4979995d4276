#pragma once

namespace kivo {

// The string-table numbers the code shows, raises or asks with, named once. The rule script answers
// with numbers of the same table; those it alone uses need no name here.
// Numbers from 1000 on are the project's own, in one block per subsystem.
namespace Msg {
enum : int {
    // start-up, registry, languages, dealer texts
    FatalRegistry = 130,
    LoadDealerFailed = 263,
    NoLanguage = 264,
    DealerInformation = 266,
    ContactInformation = 267,
    Notes = 268,
    LanguageFileMissing = 325,
    OpenRegistry = 373,
    WriteRegistry = 374,
    DealerTooLong = 375,
    NoScriptEngine = 381,

    // errors of the data, setting and conversion code
    UnknownError = 131,
    MissingChild = 132,     // "Programming error: 107."
    MissingAttribute = 133, // "Programming error: 108."
    CannotCreateObject = 134,
    InvalidProfile = 135,
    ProfileLoadFailed = 136,
    ScriptEngineFailed = 137,
    ProfileLoadingError = 223,
    FilesMissing = 315,
    SaveFailed = 533,

    // profiles, templates and edits
    InvalidValue = 261,
    EnterFourDigits = 212,  // a codeplug password of 1 to 3 characters
    FrequencyInUse = 288,
    NoTemplates = 296,
    UnsupportedProfileRegion = 310,
    FilesLabel = 331,
    AllFilesLabel = 337,
    LastValidChannel = 338,
    ProfileVersionIncompatible = 342,
    UseRegion = 503,
    FrequencyOutOfRange = 511,
    PresetChannelDelete = 401,

    // image conversion
    InvalidSerialNumber = 376,
    CodeplugCorrupted = 391,

    // transfers
    FrequencyNotSupported = 269,
    NewOrOverwriteProfile = 271,
    WrongPassword = 279,
    WriteTitle = 299,
    Writing = 300,
    Reading = 301,
    ReadTitle = 302,
    ReadFailed = 304,
    WriteFailed = 305,
    CommunicationError = 309,
    HighToLowTier = 319,
    OperationFailed = 329,
    ReadSucceeded = 332,
    WriteSucceeded = 333,
    UnknownWarning = 335,
    EnterPassword = 379,
    MemoryCorrupted = 390,
    ProfileNotCompatible = 396,
    RadioVersionIncompatible = 402,
    UnsupportedRadioRegion = 403,
    Warning = 409,
    MemoryCorruptedReturn = 410,
    ModelMismatch = 440,
    UnsupportedRadioModel = 462,
    CodesNotSupported = 483,
    UseRadioRegion = 504,
    FactoryResetQuestion = 508,
    LowerCodeplugVersion = 530,

    // dialog buttons
    Ok = 140,
    Cancel = 141,

    // reports
    ChooseReportTemplate = 320,
    DetailedReport = 322,
    CustomerHandout = 323,
    Reports = 326,
    Print = 328,
    PrintPreview = 382,
    SaveAs = 383,
    Close = 384,
    Email = 392,
    NoMailProgram = 393,
    ReportFailed = 420,

    // the project's own: transfers, backups and verification (1000-1099)
    BackupSaved = 1000,          // path
    BackupFailed = 1001,         // the reason
    GoOnWithoutBackup = 1002,    // question, Yes/No
    BackupOfAnotherRadio = 1003, // model, serial of the backup; model, serial of the radio
    ReadBackFailed = 1004,
    VerificationFailed = 1005,   // the differences, one a line
    Verified = 1006,
    WroteButHolds = 1007,        // place, byte written, byte held
    WroteNotReadBack = 1008,     // place, byte written
    ChannelByte = 1009,          // channel, byte
    FrequencyByte = 1010,        // entry, byte
    BlockByte = 1011,            // block name, byte
    RadioFileLacksBlock = 1012,  // block name, address range
    RestoreVerified = 1013,
    RestoreIncomplete = 1014,    // the block names
    BackupRemoved = 1017,        // path
    PasswordNotGiven = 1018,
    // names of the memory blocks
    SettingsBlockName = 1020,
    FrequencyTableName = 1021,
    RangeBlockName = 1022,
    LimitBlockName = 1023,
    CloneByteName = 1024,
    CompanderMarkerName = 1025,
    PatchAreaName = 1026,
    SynthBaseName = 1027,
    FactoryBlockName = 1028,
    PatchWordName = 1029,

    // the project's own: profile edits and repairs (1100-1199)
    NoFurtherChannel = 1100,
    NoFurtherFrequency = 1101,
    RulesRefused = 1102,
    RadioValuesRepaired = 1103,
    RepairedValue = 1104,

    // profile editing views
    ViewLoadFailed = 262,
    OutOfRange = 510,
    SameFrequencyIndex = 514,
    PresetChannelDisable = 534,

    // the project's own: profile editing views (1800-1999)
    PasteProfileFull = 1802,
    PasteFrequencyMissing = 1803,
    PasteCodeMissing = 1804,
    NoChannelToPaste = 1805,
    ProfilePages = 1806,

    // the project's own: files and locks (1250-1299)
    CannotWrite = 1250,        // Cannot write "%s": %s
    CannotRead = 1251,         // Cannot read "%s": %s
    NotRegularFile = 1252,     // a reason: a device, FIFO, socket or folder
    FileTooLarge = 1253,       // a reason, with the largest size allowed
    FifoWithoutReader = 1254,  // a reason
    ReadBackDiffers = 1255,    // a reason
    LockFolderUnusable = 1256, // with the lock folder
    CannotCreateFolder = 1257, // with the folder and the reason
    NoBackupNoWrite = 1258,    // a write stopped for want of a backup

    // the project's own: installation and device access (1350-1399)
    CableNotPermitted = 1350, // with the cable's product text and its device node
    CableNoAccess = 1351,     // the short form, for the status bar

    // the project's own: what the command line says (1700-1799)
    NoCableFound = 1700,          // the cable kind
    UnknownCable = 1702,          // the cable choice
    SimulatedRadioUnusable = 1703, // the radio file, the reason
    UnknownFaultOption = 1704,    // the option, the options known
    CableCannotOpen = 1705,       // the device, the reason
    UnknownDemoRadio = 1706,      // the name, the names installed
    BadFaultOption = 1707,        // the option
    DeviceNotPermitted = 1708,    // the device, its group, its group
    ProfileNotRadioFile = 1710,   // path
    RadioFileNotProfile = 1711,   // path, path
    OutputExists = 1712,          // path
    AnswerWithYesOrNo = 1713,
    AnswerWithNoBackup = 1714,
    AnswerWithPassword = 1715,
    AnswerWithReadTarget = 1716,
    QuestionAsked = 1717,         // the question
    FieldNotAValue = 1720,        // field, value, what it takes
    FieldTooLong = 1721,          // field, value, length
    FieldUnknown = 1722,          // element, attribute, the attributes it has
    FieldTakes = 1723,            // field, value, what it takes
    FieldRefused = 1724,          // field, value
    NoEntryHoldsFrequency = 1725, // field, MHz
    NoSuchElement = 1726,         // element, position, count
    RuleRefused = 1727,           // number, the rule's text
    TakesRange = 1730,            // lowest, highest
    TakesText = 1731,             // length
    TakesOneOf = 1732,            // the names
    TakesFrequency = 1733,
    TakesFrequencyIndex = 1734,   // count
    TakesChannelIndex = 1735,     // count
    TakesCode = 1736,             // highest code
    TakesCustomizedTone = 1737,
    TakesCustomizedDpl = 1738,
    FieldChanged = 1740,          // field, before, after
    ElementAdded = 1741,          // element, its values
    ElementDeleted = 1742,        // element, its values
    SavedValueDiffers = 1743,     // field, set, held
    SavedValueDiffersBecause = 1744, // field, set, held, why
    TransmitFollowsReceive = 1745,
    FieldNotKept = 1746,          // codeplug version
    StrictNothingSaved = 1747,
    NoValue = 1748,
    ElementOnlyIn = 1749,         // element, file
    ChannelMoved = 1755,          // name, from, to
    WroteToRadio = 1756,          // path
    RestoredToRadio = 1757,       // path
    RadioRestarted = 1758,
    RadioFactoryReset = 1759,
    ChannelHeadings = 1760,       // column headings, "|" between them
    ChannelOptionHeadings = 1761,
    FrequencyHeadings = 1762,
    ChannelsNotInUse = 1763,      // count
    ProfileRead = 1764,           // path
    StepIdentify = 1765,          // the steps of a transfer, as its progress bar names them
    StepBackupRead = 1766,
    StepRead = 1767,
    StepWrite = 1768,
    StepVerifyRead = 1769,
    StepReset = 1770,
    StepFactoryReset = 1771,
    StepDone = 1772,
    ProfileSaved = 1750,          // path, changes
    ProfileCreated = 1751,        // path, template
    Wrote = 1752,                 // path
    DealerTextsStored = 1753,     // the texts' labels
    DealerTextTooLong = 1754,     // label, characters

    // the project's own: window trust (2100-2149)
    DemoRadioInUse = 2100,        // caption, status pane, transfer dialogs
    UseDemoRadioItem = 2101,
    UseDemoRadioTip = 2102,
    DemoChooserCaption = 2103,
    DemoChooserGroup = 2104,
    DemoRadioEnded = 2105,        // a real cable took over
    CaptionWithNote = 2106,       // caption, note
    DemoRadioTip = 2107,          // name, file
    DemoRadioUnusable = 2108,     // name, reason

    // the project's own: the programming log and a series of radios (2500-2599)
    LogCannotOpen = 2500,  // file, reason
    LogSchemaNewer = 2501,  // file, its version, ours
    LogRecordNotKept = 2502,  // reason
    LogServerUnreachable = 2503,  // server, reason, count
    LogRecordsSent = 2504,  // count, server
    LogServerAddressInvalid = 2505,  // address
    LogServerAddressHasPassword = 2506,
    LogServerOptionNotTaken = 2507,  // option
    LogServerSchemaNewer = 2508,  // server, its version, ours
    LogServerShowingLocal = 2509,  // server, reason
    LogServerStored = 2510,  // server
    LogServerRemoved = 2511,
    LogRecordsWaiting = 2512,  // count, server
    LogNoServer = 2513,
    LogNoRecords = 2514,
    LogHeadings = 2515,  // column headings, "|" between them
    LogDateInvalid = 2516,  // text
    LogOperationUnknown = 2517,  // name, the names
    LogResultUnknown = 2518,  // name, the names
    LogResultNotFinished = 2519,
    LogResultSucceeded = 2520,
    LogResultFailed = 2521,
    LogResultRefused = 2522,
    LogResultCancelled = 2523,
    LogOperationIdentify = 2524,
    LogOperationRead = 2525,
    LogOperationWrite = 2526,
    LogOperationRestore = 2527,
    LogOperationReset = 2528,
    LogOperationFactoryReset = 2529,
    LogOperationDump = 2530,
    LogSimulated = 2531,
    LogSyncNothing = 2532,  // server
    FleetRadioWritten = 2540,  // number, count, serial
    FleetRadioVerified = 2541,  // number, count, serial
    FleetRadioFailed = 2542,  // number, count, serial, why
    FleetRadioAlreadyDone = 2543,  // serial
    FleetWaiting = 2544,  // number, count
    FleetWaitingOpen = 2545,  // number
    FleetValueRefused = 2546,  // serial, why
    FleetSummaryHeadings = 2547,  // column headings, "|" between them
    FleetOutcomeWritten = 2548,
    FleetOutcomeVerified = 2549,
    FleetOutcomeAlreadyDone = 2550,
    FleetOutcomeFailed = 2551,
    FleetOutcomeRefused = 2552,
    FleetOutcomeCancelled = 2553,
    FleetSummary = 2554,  // written, radios, not written
    FleetValuesFileInvalid = 2555,  // file, why
    FleetValuesFirstColumn = 2556,
    FleetValuesColumn = 2557,  // column
    FleetValuesLine = 2558,  // line, fields, columns
    FleetValuesRadioNumber = 2559,  // line, text
    FleetCountNeeded = 2560,
    FleetStopped = 2561,
    LogWindowTitle = 2570,
    LogSerialLabel = 2571,
    LogSinceLabel = 2572,
    LogOperationLabel = 2573,
    LogResultLabel = 2574,
    LogAnyChoice = 2575,
    LogExportButton = 2576,
    LogOpenBackupButton = 2577,
    LogCloseButton = 2578,
    LogCsvFilter = 2579,
    LogNoBackup = 2580,
    LogBackupMissing = 2581,  // path
    LogExported = 2582,  // count, path
    LogCount = 2583,  // count
    SeriesWindowTitle = 2584,
    SeriesProfileLabel = 2585,
    SeriesCountLabel = 2586,
    SeriesVerify = 2587,
    SeriesValuesLabel = 2588,
    SeriesBrowse = 2589,
    SeriesWriteAgain = 2590,
    SeriesStart = 2591,
    SeriesStop = 2592,
    SeriesSaveSummary = 2593,
    MenuProgrammingLog = 2594,
    MenuProgramSeries = 2595,
    SeriesNoProfile = 2596,
    MenuProgrammingLogTip = 2597,
    MenuProgramSeriesTip = 2598,
    LogRefresh = 2599,
    // the project's own: what a new user of the command line meets (2200-2299)
    NoSuchElementName = 2200,     // the name, the names the profile has
    UnknownTemplate = 2201,       // the name, the templates installed
    TryDemoRadio = 2202,          // a demo radio, the demo radios installed
    ReadOutOfBand = 2203,         // message 511, the profile saved
    StillOutOfBand = 2204,        // message 511, the profile edited
    CheckFailed = 2205,           // the check, the radio's value, the profile's
    CheckModelRegion = 2206,
    CheckCloneClass = 2207,
    CheckBand = 2208,
    CheckHighestCode = 2209,
    CheckFailedHere = 2211,       // the check, the radio's value, what this installation takes
    CheckRegion = 2212,
    CheckCodeplugVersion = 2213,
    TextHoldsControlCharacter = 2210, // field, the character's code

    // the project's own: the report viewer (1600-1649)
    ReportSaveFailed = 1600,
    PageSetup = 1601,
    WebPageFilter = 1602,
    NotAReport = 1604,
    ReportPrintFailed = 1605,

    // the project's own: the channel table and reordering channels (2400-2499)
    ChannelRefused = 2400,        // field, number, the rule's text
    // the project's own: the cable on Linux (2600-2699), and the design's several-cables warning
    SeveralCables = 397, // the count
    CablesHeading = 2600,
    CableUsbLine = 2601,
    CableSerialLine = 2602,
    CableLooksLikeCable = 2603,
    CableInUse = 2604,
    NoCablesListed = 2605,
    CableBusy = 2606,
    CableBusyBraille = 2607,
    CableBusyModem = 2608,
    UdevRuleMissing = 2609,
    BrailleWarning = 2610,
    NoAnswerChecks = 2611,
    NoAnswerTrace = 2612,
    SeveralCablesNamed = 2613,
    MoreInformation = 2614,
    HelpTopicLine = 2615,
    CableChoiceStored = 2616,
    CableChoiceCleared = 2617,
    CableChoiceAbsent = 2618,
    UnknownCableIdentity = 2619,
    FindUnplug = 2620,
    FindPlug = 2621,
    FindFound = 2622,
    FindNone = 2623,
    CableMenu = 2624,
    CableDialogTitle = 2625,
    FindMyCable = 2626,
    UseThisCable = 2627,
    AnyCable = 2628,
    CableChoiceLabel = 2629,
    TopicNotFound = 2630,
    TopicBusy = 2631,
    TopicBraille = 2632,
    TopicModem = 2633,
    TopicPermission = 2634,
    TopicNoAnswer = 2635,
    TopicSeveral = 2636,
    NoAnswerNoTrace = 2637,
    FindWaiting = 2638,
    CableColumnChoice = 2639,
    CableColumnDevice = 2640,
    CableColumnKind = 2641,
    CableUsbKind = 2642,
    CableSerialKind = 2643,

    // the project's own: channel plans (2300-2399)
    PlanNote = 2300, // line, column, reason
    PlanSummary = 2301, // taken, rows, refused
    PlanNoHeader = 2302,
    PlanBadFrequency = 2303, // text
    PlanBadLocation = 2304, // text
    PlanChannelCount = 2305, // channels
    PlanBadDuplex = 2306, // text
    PlanSimplexFrequency = 2307,
    PlanSimplexCode = 2308,
    PlanTransmitOff = 2309,
    PlanBadTone = 2310, // text
    PlanReverseTone = 2311, // mode
    PlanBadCross = 2312, // text
    PlanBadToneFreq = 2313, // text
    PlanNoTone = 2314, // Hz
    PlanBadDtcs = 2315, // text
    PlanNoDtcs = 2316, // code
    PlanBadPolarity = 2317, // text
    PlanNoInverted = 2318, // code
    PlanCodeBeyond = 2319, // highest, code
    PlanBadMode = 2320, // text
    PlanBadSkip = 2321, // text
    PlanBadPower = 2322, // text
    PlanNameChanged = 2323, // written, stored
    PlanToneSlot = 2324, // Hz, slot, code
    PlanDtcsSlot = 2325, // code, slot, code
    PlanLocationMoved = 2326, // location, channel
    PlanImportMenu = 2327,
    PlanExportMenu = 2328,
    PlanFileFilter = 2329,
    PlanPreviewTitle = 2330, // file
    PlanPreviewHeadings = 2331,
    PlanAdded = 2332,
    PlanChanged = 2333,
    PlanUnchanged = 2334,
    PlanRefused = 2335, // reason
    PlanRemoved = 2336,
    PlanImportButton = 2337,
    PlanModeLocation = 2338,
    PlanModeAppend = 2339,
    PlanModeReplace = 2340,
    PlanReadFailed = 2341, // path, reason
    PlanExported = 2342, // channels, path
    PlanNothingImported = 2343,
    PlanNoRows = 2344,
    PlanBadOffset = 2345, // text
    PlanLocationTwice = 2346, // channel, line
    PlanUnclosedQuote = 2347,
    PlanNoPowerTable = 2348,
    PlanPreviewSummary = 2349, // taken, rows, refused
    PlanWarning = 2350, // text
    PlanLineNote = 2351, // line, reason
    PlanNotAFile = 2352,
    PlanTooLarge = 2353, // megabytes
    CellAccessibleText = 2401,    // heading, channel number, value
    ChannelNumberHeading = 2402,
    CellOn = 2403,
    CellOff = 2404,
    ChannelSideHeading = 2405,    // side, label
    CellNotEditable = 2406,
    CellNotOffered = 2407,
    SortChannels = 2408,
    SortByName = 2409,
    SortByReceiveFrequency = 2410,
    ChannelsNotChanged = 2411,
    ChannelNotChanged = 2412,     // number, name, reason
    MoveChannels = 2413,
    // the project's own: test and safety hardening (2150-2199)
    StatusBlockNotOwn = 2150, // the block's path, its owner's id, its mode (octal)
    PdfLibraryMissing = 2151, // the library's name, the folder or the loader's reason
};
} // namespace Msg

} // namespace kivo
