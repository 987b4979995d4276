#include "TransferRig.h"

#include "transfer/DemoRadio.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "radio/SharedStatusBlock.h"
#include "radio/SimTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace kivo::test {

namespace {

// The engine's reports arrive queued, so the tests need an application object.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they are static and outlive the
        // object.
        static int argc = 1;
        static char name[] = "test_transfer";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The application is destroyed here, before main returns, and not during the destruction of
    // static objects.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// The initialiser registers the environment before main runs. GoogleTest takes ownership of it,
// and the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Counters and flags live in the shared CableFaults and not in the cable, so a new cable made
// after a pull is still pulled until the test resets the flag.
class FaultyCable : public Transport {
public:
    // m_inner is declared before m_radio and therefore copies the pointer before m_radio moves it
    // away.
    FaultyCable(std::shared_ptr<SimulatedRadio> radio, std::shared_ptr<CableFaults> faults)
        : m_inner(radio), m_radio(std::move(radio)), m_faults(std::move(faults))
    {
    }
    int open(int index) override { return m_faults->pulled ? int(TransportDeviceNotFound) : m_inner.open(index); }
    int close() override { return m_inner.close(); }
    int setBaudRate(int rate) override { return m_inner.setBaudRate(rate); }
    int setDataCharacteristics(int b, int s, int p) override { return m_inner.setDataCharacteristics(b, s, p); }
    int setFlowControl(int m, int on, int off) override { return m_inner.setFlowControl(m, on, off); }
    int setTimeouts(int r, int w) override { return m_inner.setTimeouts(r, w); }
    int purge(int mask) override { return m_inner.purge(mask); }
    int countCables(int& count, int& first) override { return m_inner.countCables(count, first); }
    void pause(int ms) override { m_inner.pause(ms); }
    int read(quint8* buffer, int n, int& got) override
    {
        got = 0;
        return m_faults->pulled ? int(TransportIoError) : m_inner.read(buffer, n, got);
    }
    int write(const quint8* buffer, int n, int& written) override
    {
        written = 0;
        if (m_faults->pulled)
            return TransportIoError;
        // With a limit of 3, three frames pass and the fourth write fails and sets pulled, after
        // which open, read and write fail too. A negative limit turns the fault off.
        if (m_faults->pullAfterFrames >= 0 && m_faults->framesSeen >= m_faults->pullAfterFrames) {
            m_faults->pulled = true;
            return TransportIoError;
        }
        ++m_faults->framesSeen;
        // A memory-write frame starts with FF 17, has seven bytes before its data and one after,
        // so a frame of n bytes carries n - 8 bytes of data.
        const bool memoryWrite = n > 8 && buffer[0] == 0xFF && buffer[1] == 0x17;
        if (!memoryWrite)
            return m_inner.write(buffer, n, written);
        if (m_faults->pullAfterWrites >= 0 && m_faults->writesSeen >= m_faults->pullAfterWrites) {
            m_faults->pulled = true;
            return TransportIoError;
        }
        ++m_faults->writesSeen;
        // The address is three bytes, highest first: 01 08 00 gives 0x10800.
        const quint32 address = (quint32(buffer[4]) << 16) | (quint32(buffer[5]) << 8) | buffer[6];
        const QByteArray data(reinterpret_cast<const char*>(buffer + 7), n - 8);
        // The old contents must be fetched before the write, both to see whether it changes
        // anything and to put them back.
        const QByteArray before = m_radio->memory(address, int(data.size()));
        const int status = m_inner.write(buffer, n, written);
        // The frame does reach the radio, so the host gets the usual status and replies; only the
        // memory is put back. A write of identical data is passed over, since losing it would
        // leave no trace, and dropped limits the fault to one write.
        if (m_faults->dropChangedWrite && !m_faults->dropped && before != data) {
            m_faults->dropped = true;
            m_radio->setMemory(address, before);
        }
        return status;
    }

private:
    SimTransport m_inner;
    std::shared_ptr<SimulatedRadio> m_radio;
    std::shared_ptr<CableFaults> m_faults;
};

int rigCount = 0;

} // namespace

QString TransferRig::fixture(const QString& name)
{
    return QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/%1.radio").arg(name);
}

RadioFile TransferRig::radioFile(const QString& name)
{
    RadioFile file;
    QString error;
    // EXPECT is used because ASSERT needs a function that returns void. After a failed load the
    // test goes on with whatever file holds.
    EXPECT_TRUE(file.load(fixture(name), &error)) << error.toStdString();
    return file;
}

TransferRig::TransferRig(const QString& radioFixture) : faults(std::make_shared<CableFaults>())
{
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("test-transfer-") + QByteArray::number(getpid()) + '-' +
                                      QByteArray::number(++rigCount) + '-');
    // The fixtures' radios come from several regions.
    QString region = QString::fromUtf8(readAll(installation.file(QStringLiteral("lib/Region.stv"))));
    region.replace(QStringLiteral("<Support>"), QStringLiteral("<Support><Code num=\"01\"/><Code num=\"06\"/>"));
    installation.writeFile(QStringLiteral("lib/Region.stv"), region.toUtf8());

    AppEnvironment::Options options;
    options.machineHiveOption = installation.machineHive();
    options.userHiveOption = installation.userHive();
    options.sink = [this](int n, const QString& text) { profileMessages.append({n, text}); };
    app = AppEnvironment::start(options);
    EXPECT_TRUE(app) << (profileMessages.isEmpty() ? "" : profileMessages.last().second.toStdString());
    profileEnvironment = ProfileEnvironment::fromApp(*app);
    profileEnvironment.showMessage = [this](int n, const QString& text) { profileMessages.append({n, text}); };

    radio = std::make_shared<SimulatedRadio>();
    QString error;
    EXPECT_TRUE(radio->load(fixture(radioFixture), &error)) << error.toStdString();
    backups = std::make_unique<BackupStore>(temp.file(QStringLiteral("backups")));
    makeController();
}

void TransferRig::makeController(const std::function<void(TransferController::Setup&)>& tweak)
{
    // The old controller is gone before the new one is set up, so two never work on the same radio
    // and backups.
    controller.reset();
    TransferController::Setup setup;
    setup.catalog = &app->catalog();
    setup.modelRegions = app->modelRegions();
    setup.prompter = &prompter;
    // The lambda holds its own shared pointers. Since faults is the same object as before, frame
    // counts and a pulled cable carry over to a new controller.
    setup.transport = [r = radio, f = faults] { return std::make_unique<FaultyCable>(r, f); };
    setup.backups = backups.get();
    setup.newDocument = [this] { return newDocument(); };
    setup.pauseAfterResetMs = 0;
    // The tweak runs after the defaults are set and can therefore replace any of them.
    if (tweak)
        tweak(setup);
    controller = std::make_unique<TransferController>(std::move(setup));
    // The connection ended with the previous controller, so each new one has to be connected
    // again.
    QObject::connect(controller.get(), &TransferController::progressChanged,
                     [this](int percent, const QString& status) { prompter.showProgress(percent, status); });
}

TransferRig::~TransferRig()
{
    controller.reset();
    SharedStatusBlock::remove();
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix());
}

std::unique_ptr<CKivoCPSDoc> TransferRig::newDocument() { return std::make_unique<CKivoCPSDoc>(profileEnvironment); }

std::unique_ptr<CKivoCPSDoc> TransferRig::profileFrom(const QString& radioFixture, const std::function<void(VirtualCP&)>& edit)
{
    return profileOf(radioFile(radioFixture), edit);
}

// The image passes through the XML text form, so edit sees plain image fields and the document
// loads the result like any other profile text.
std::unique_ptr<CKivoCPSDoc> TransferRig::profileOf(const RadioFile& memory, const std::function<void(VirtualCP&)>& edit)
{
    VirtualCP image = CodeplugMemory::readImage(memory);
    if (edit)
        edit(image);
    QString text;
    EXPECT_TRUE(CDataAdaptor::VirtualCP2XML(image, text));
    auto doc = newDocument();
    EXPECT_TRUE(doc->OnNewDocumentFromText(text));
    return doc;
}

// The memory takes the way through a file, written by the radio and loaded again. The result is a
// snapshot that later transfers do not change.
RadioFile TransferRig::radioMemory() const
{
    const QString path = temp.file(QStringLiteral("now.radio"));
    QString error;
    EXPECT_TRUE(radio->save(path, &error)) << error.toStdString();
    RadioFile file;
    EXPECT_TRUE(file.load(path, &error)) << error.toStdString();
    return file;
}

VirtualCP TransferRig::radioImage() const { return CodeplugMemory::readImage(radioMemory()); }

void TransferRig::setRadioModel(int position, quint8 value)
{
    radio->setMemory(address::IdentityFactoryBytes + quint32(position), QByteArray(1, char(value)));
}

TransferController::Result TransferRig::run(const std::function<void(TransferController&)>& command)
{
    // The command only has to start the transfer; waitForEnd then delivers its result.
    command(*controller);
    return controller->waitForEnd();
}

} // namespace kivo::test

namespace kivo::test {

QStringList TransferRig::templates() const
{
    QStringList paths;
    const QDir dir(installation.file(QStringLiteral("profiletemplate")));
    // Sorting by name gives the same order on each run, whatever order the file system uses.
    for (const QString& name : dir.entryList({QStringLiteral("*.rc9")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

std::unique_ptr<CKivoCPSDoc> TransferRig::templateDocument(const QString& path)
{
    EXPECT_TRUE(CKivoCPSDoc::CheckProfileFile(path, profileEnvironment)) << path.toStdString();
    auto doc = newDocument();
    EXPECT_TRUE(doc->OnNewDocument(path)) << path.toStdString();
    return doc;
}

RadioFile TransferRig::radioFor(const VirtualCP& image) { return DemoRadio::fromImage(image); }

void TransferRig::useRadio(const RadioFile& file)
{
    const QString path = temp.file(QStringLiteral("radio.radio"));
    QString error;
    ASSERT_TRUE(file.save(path, &error)) << error.toStdString();
    // The memory is loaded into the existing SimulatedRadio, which the controller's cables share,
    // so no new controller is needed.
    ASSERT_TRUE(radio->load(path, &error)) << error.toStdString();
}

} // namespace kivo::test
