#include "radio/Transport.h"

#include "radio/FtdiTransport.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"
#include "radio/TtyTransport.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <chrono>
#include <thread>

namespace kivo {

Transport::~Transport() = default;

QString Transport::openFailure() const { return {}; }

void Transport::pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Transport::isCableDescription(const QByteArray& description)
{
    return description == "Harl Series CPS Cable" || description == "VU ZID Ozede";
}

QString defaultCableSpec()
{
    const QString fromEnvironment = qEnvironmentVariable("KIVOCPS_CABLE");
    return fromEnvironment.isEmpty() ? QStringLiteral("ftdi") : fromEnvironment;
}

std::unique_ptr<Transport> makeTransport(const QString& spec, QString* error)
{
    const QString choice = spec.isEmpty() ? defaultCableSpec() : spec;
    if (choice == QLatin1String("ftdi"))
        return std::make_unique<FtdiTransport>();
    if (choice.startsWith(QLatin1String("ftdi:")) && choice.size() > 5)
        return std::make_unique<FtdiTransport>(choice.mid(5)); // one cable by its serial number
    if (choice == QLatin1String("tty"))
        return std::make_unique<TtyTransport>();
    if (choice.startsWith(QLatin1String("tty:")) && choice.size() > 4)
        return std::make_unique<TtyTransport>(choice.mid(4));
    if (choice.startsWith(QLatin1String("sim:")) && choice.size() > 4) {
        // sim:RADIOFILE[,option...]; the options are the simulator's fault options.
        QStringList parts = choice.mid(4).split(QLatin1Char(','));
        const QString path = parts.takeFirst();
        QString reason;
        auto radio = SimulatedRadio::shared(path, &reason);
        if (!radio) {
            if (error)
                *error = StringTable::Process().Format(Msg::SimulatedRadioUnusable, {path, reason});
            return nullptr;
        }
        if (!parts.isEmpty()) {
            SimulatedRadio::Faults faults;
            if (!SimulatedRadio::Faults::parse(parts, faults, error))
                return nullptr;
            radio->setFaults(faults);
        }
        return std::make_unique<SimTransport>(radio);
    }
    if (error)
        *error = StringTable::Process().Format(Msg::UnknownCable, {choice});
    return nullptr;
}

namespace {

// The driver of a cable choice that cannot be served: every open fails with the reason.
class UnusableTransport : public Transport {
public:
    explicit UnusableTransport(QString reason) : m_reason(std::move(reason)) {}
    int open(int) override { return TransportInvalidParameter; }
    // No handle ever exists here, so the calls that need one answer an invalid handle. read() and
    // write() still zero their counts, because UsbCable returns the count even when the status is
    // a failure.
    int close() override { return TransportInvalidHandle; }
    int setBaudRate(int) override { return TransportInvalidHandle; }
    int setDataCharacteristics(int, int, int) override { return TransportInvalidHandle; }
    int setFlowControl(int, int, int) override { return TransportInvalidHandle; }
    int setTimeouts(int, int) override { return TransportInvalidHandle; }
    int purge(int) override { return TransportInvalidHandle; }
    int read(quint8*, int, int& got) override { got = 0; return TransportInvalidHandle; }
    int write(const quint8*, int, int& written) override { written = 0; return TransportInvalidHandle; }
    // Counting succeeds with zero cables, so a search finds none instead of failing; the first
    // index stays untouched.
    int countCables(int& count, int&) override { count = 0; return TransportOk; }
    QString openFailure() const override { return m_reason; }

private:
    QString m_reason;
};

} // namespace

std::unique_ptr<Transport> cableTransport(const QString& choice)
{
    QString error;
    if (auto transport = makeTransport(choice, &error))
        return transport;
    return std::make_unique<UnusableTransport>(error);
}

} // namespace kivo
