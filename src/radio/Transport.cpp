#include "radio/Transport.h"

#include "radio/FtdiTransport.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"
#include "radio/TtyTransport.h"

#include <chrono>
#include <thread>

namespace kivo {

Transport::~Transport() = default;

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
    if (choice == QLatin1String("tty"))
        return std::make_unique<TtyTransport>();
    if (choice.startsWith(QLatin1String("tty:")) && choice.size() > 4)
        return std::make_unique<TtyTransport>(choice.mid(4));
    if (choice.startsWith(QLatin1String("sim:")) && choice.size() > 4) {
        // sim:RADIOFILE[,option...]; the options are the simulator's fault options.
        QStringList parts = choice.mid(4).split(QLatin1Char(','));
        const QString path = parts.takeFirst();
        auto radio = SimulatedRadio::shared(path, error);
        if (!radio)
            return nullptr;
        if (!parts.isEmpty()) {
            SimulatedRadio::Faults faults;
            if (!SimulatedRadio::Faults::parse(parts, faults, error))
                return nullptr;
            radio->setFaults(faults);
        }
        return std::make_unique<SimTransport>(radio);
    }
    if (error)
        *error = QStringLiteral("unknown cable \"%1\" (ftdi, tty, tty:PATH or sim:RADIOFILE)").arg(choice);
    return nullptr;
}

} // namespace kivo
