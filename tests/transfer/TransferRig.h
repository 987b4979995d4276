#pragma once

#include "TestSupport.h"
#include "codeplug/RadioFile.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "radio/SimulatedRadio.h"
#include "settings/AppEnvironment.h"
#include "transfer/BackupStore.h"
#include "ScriptedPrompter.h"
#include "transfer/TransferController.h"

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kivo::test {

// The cable to a simulated radio with the faults a write can meet: a cable pulled after some
// memory writes, or one memory write the radio silently loses.
struct CableFaults {
    int pullAfterWrites = -1;    // memory-write frames that pass before every call fails
    int pullAfterFrames = -1;    // frames of any kind that pass before every call fails
    int framesSeen = 0;
    bool dropChangedWrite = false; // the first memory write that changes the memory is lost
    int writesSeen = 0;
    bool pulled = false;
    bool dropped = false;
};

// One installation (the installed data, supporting regions 01, 06, 07 and 12), one simulated radio
// and one controller with a scripted prompter, fresh per test.
class TransferRig {
public:
    explicit TransferRig(const QString& radioFixture = QStringLiteral("uhf19"));
    ~TransferRig();

    static QString fixture(const QString& name); // tests/codeplug/data/NAME.radio
    static RadioFile radioFile(const QString& name);

    // A profile document converted from an image (as a read makes it), after edit changed the image.
    std::unique_ptr<CKivoCPSDoc> profileFrom(const QString& radioFixture, const std::function<void(VirtualCP&)>& edit = {});
    std::unique_ptr<CKivoCPSDoc> profileOf(const RadioFile& memory, const std::function<void(VirtualCP&)>& edit = {});
    std::unique_ptr<CKivoCPSDoc> newDocument();
    // The image a read of the simulated radio's memory gives now (without the cable).
    VirtualCP radioImage() const;
    RadioFile radioMemory() const;
    // The installed model templates, and a document made from one as File New makes it.
    QStringList templates() const;
    std::unique_ptr<CKivoCPSDoc> templateDocument(const QString& path);
    // A radio memory that holds image, as a radio of its kind would.
    static RadioFile radioFor(const VirtualCP& image);
    void useRadio(const RadioFile& file);
    // Changes the simulated radio's model code (the identity's and the factory block's).
    void setRadioModel(int position, quint8 value);

    TransferController::Result run(const std::function<void(TransferController&)>& command);
    // A new controller on the same radio and prompter, with setup changed by tweak.
    void makeController(const std::function<void(TransferController::Setup&)>& tweak = {});

    TestInstallation installation;
    TempFolder temp;
    std::unique_ptr<AppEnvironment> app;
    ProfileEnvironment profileEnvironment;
    QList<QPair<int, QString>> profileMessages;
    std::shared_ptr<SimulatedRadio> radio;
    std::shared_ptr<CableFaults> faults;
    ScriptedPrompter prompter;
    std::unique_ptr<BackupStore> backups;
    std::unique_ptr<TransferController> controller;
    QString statusBlock;
};

} // namespace kivo::test
