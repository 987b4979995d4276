#pragma once

#include "radio/BackgroundThread.h"
#include "radio/Transport.h"
#include "radio/TransferStatus.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QByteArray>
#include <QPointer>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace kivo {

class RadioLink;

// The radio operations: preparation, identification, read, write, reset and factory reset, and the
// raw reads and writes of backups. Each opens a new link, moves the bytes of the blocks (the
// codeplug functions decode what it read and plan what it writes) and reports TransferStatus;
// nothing is retried here and nothing throws.
class RadioProgrammer {
public:
    using TransportFactory = std::function<std::unique_ptr<Transport>()>;
    using Reporter = std::function<void(TransferStatus)>;
    using BlockSink = std::function<void(quint32 address, const QByteArray& bytes)>;

    // The cable choice of makeTransport (empty: KIVOCPS_CABLE, else "ftdi").
    explicit RadioProgrammer(const QString& cableSpec = QString());
    explicit RadioProgrammer(TransportFactory factory);
    ~RadioProgrammer(); // waits for its worker

    // Reports are posted to receiver's thread; without a receiver they are called on the
    // operation's own thread. Without a reporter nothing is reported.
    void setReporter(QObject* receiver, Reporter reporter);
    // Sees every block a read, a dump or an identification delivered, with its address.
    void setBlockSink(BlockSink sink) { m_sink = std::move(sink); }
    // Sees every block a write or a restore means the radio to hold afterwards, with its address
    // (a frequency entry at its place in the table), whether or not it had to be sent.
    void setWriteSink(BlockSink sink) { m_writeSink = std::move(sink); }

    // The operations, on the calling thread; true when they ended with DoneReport.
    bool prepare();
    bool identify(RadioIdentity& identity);
    bool readRadio(VirtualCP& image);
    bool writeRadio(const VirtualCP& image);
    bool resetRadio();
    bool factoryReset();
    // Reads the blocks, with the firmware characters, into dump (progress by bytes, 100 at the end).
    bool dumpMemory(const QList<MemoryBlock>& blocks, RadioFile& dump);
    // Sends a plan as the write sequence does (progress as writeRadio).
    bool writePlan(const CodeplugMemory::WritePlan& plan);

    // The write's firmware patch step: whether the image gets it, and its table (empty: none).
    static bool needsPatch(const VirtualCP& image);
    static QByteArray patchTable(const VirtualCP& image);

    // Runs job on a worker thread that holds CableLock for the whole run.
    void startWorker(std::function<void(RadioProgrammer&)> job);
    bool wait(int ms);
    bool busy() const { return m_worker.running(); }
    // Runs job on the worker and waits for its end, for callers without an event loop. Every report
    // goes to onReport on the worker's thread; the result is the first failure or warning, else done.
    TransferStatus runToEnd(std::function<void(RadioProgrammer&)> job, Reporter onReport = {});

    // The firmware characters the last read or identification was told.
    QByteArray firmware() const { return m_firmware; }

    static const quint8 PatchTableA[196];
    static quint8 patchTableB(int index); // table A except byte 89

private:
    class Run;
    void report(int kind, int value);
    void report(const TransferStatus& status);
    bool patchStep(Run& run, const CodeplugMemory::WritePlan::Patch& patch);
    bool companderMarkerStep(Run& run, char marker);

    TransportFactory m_factory;
    QPointer<QObject> m_receiver;
    bool m_hasReceiver = false;
    Reporter m_reporter;
    BlockSink m_sink;
    BlockSink m_writeSink;
    QByteArray m_firmware;
    std::atomic<bool> m_cableLockMissing{false}; // the worker's job runs without the cable lock
    BackgroundThread m_worker;
};

} // namespace kivo
