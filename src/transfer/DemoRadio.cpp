/*
 * Builds a radio's memory from a profile and manages each user's copies of the installed demo
 * radios. fromDocument fills a codeplug image and hands it to fromImage, which packs it block by
 * block into a memory map. For a transfer, cableSpec turns a "sim:demo:" choice into a plain
 * "sim:" one through copyOf, which calls reset when the copy is missing; copyIn recovers the path
 * from that choice, and keep saves the simulated radio's memory to it. The installed file and its
 * copy share one file name, which ties the two folders together.
 */
#include "transfer/DemoRadio.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/RadioIdentity.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "radio/SimulatedRadio.h"
#include "settings/AppEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace kivo {

RadioFile DemoRadio::fromDocument(CKivoCPSDoc& document)
{
    RadioIdentity identity;
    identity.codeplugVersion = 3;
    VirtualCP image;
    document.GetVirtualCPData(image, identity);
    // Set after the conversion, so that this serial and the firmware below replace whatever
    // GetVirtualCPData put there. The ten characters are copied without a terminating null; a
    // reader has to stop at ten, as BackupStore::serialText does.
    std::memcpy(image.serial, "100DEM01AA", 10);
    // Firmware that reports every code the profile may use.
    image.firmware_phase = 'R';
    image.firmware_version = '1';
    image.firmware_revision = '7';
    return fromImage(image);
}

RadioFile DemoRadio::fromImage(const VirtualCP& image)
{
    RadioFile radio;
    const char firmware[3] = {image.firmware_phase, image.firmware_version, image.firmware_revision};
    radio.firmware = QByteArray(firmware, 3);
    MemoryMap& m = radio.memory;
    // Packers that take a second argument get a full-length block of zeros, as no earlier read of
    // a radio is at hand here.
    m.write(address::FactoryBlock, packFactoryBlock(image, QByteArray(address::FactoryBlockLength, '\0')));
    m.write(address::SynthBaseWord, packSynthBaseWord(image));
    m.write(address::RangeBlock, packRangeBlock(image));
    m.write(address::LimitBlock, packLimitBlock(image, QByteArray(address::LimitBlockLength, '\0')));
    m.write(address::CloneByte, packCloneByte(image));
    m.write(address::SettingsBlock,
            packSettingsBlock(image, QByteArray(address::SettingsBlockReadLength, '\0'), address::SettingsBlockReadLength));
    // Entry i starts FrequencyEntryLength * i bytes into the table; nothing is written beyond the
    // last entry, and an image without frequencies writes none of the table.
    for (int i = 0; i < image.frequencyCount(); ++i)
        m.write(address::FrequencyTable + quint32(address::FrequencyEntryLength * i), packFrequencyEntry(image.frequencies[i]));
    return radio;
}

namespace {

const QString DemoPrefix = QStringLiteral("sim:demo:");
const QString Suffix = QStringLiteral(".radio");

QString userFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/kivocps/demo");
}

} // namespace

DemoRadios::DemoRadios(const AppEnvironment& env) : m_folder(env.installedFile(QStringLiteral("demo"), QString())) {}

// A missing folder gives an empty list, and then no demo name can be resolved.
QStringList DemoRadios::names() const
{
    QStringList names = QDir(m_folder).entryList({QStringLiteral("*") + Suffix}, QDir::Files, QDir::Name);
    for (QString& name : names)
        name.chop(Suffix.size());
    return names;
}

QString DemoRadios::installedFile(const QString& name, QString* error) const
{
    // The path is built from the listed spelling, not the typed one, so names that differ only in
    // case lead to the same user copy. A name that matches no listed file, such as one with a
    // folder in it, is refused.
    for (const QString& known : names())
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(m_folder).filePath(known + Suffix);
    if (error)
        *error = StringTable::Process().Format(Msg::UnknownDemoRadio, {name, names().join(QStringLiteral(", "))});
    return {};
}

bool DemoRadios::reset(const QString& name, QString* error) const
{
    const QString installed = installedFile(name, error);
    if (installed.isEmpty())
        return false;
    // Loaded before anything is written: an installed file that cannot be read leaves the user's
    // present copy as it was.
    RadioFile radio;
    if (!radio.load(installed, error))
        return false;
    const QString copy = QDir(userFolder()).filePath(QFileInfo(installed).fileName());
    if (!QDir().mkpath(userFolder())) {
        if (error)
            *error = StringTable::Process().Format(Msg::CannotCreateFolder, {userFolder(), QString()});
        return false;
    }
    return radio.save(copy, error);
}

QString DemoRadios::copyOf(const QString& name, QString* error) const
{
    const QString installed = installedFile(name, error);
    if (installed.isEmpty())
        return {};
    const QString copy = QDir(userFolder()).filePath(QFileInfo(installed).fileName());
    // An existing copy is used as it stands, so earlier writes to the demo radio stay in it; only
    // reset puts it back.
    if (!QFileInfo::exists(copy) && !reset(name, error))
        return {};
    return copy;
}

QString DemoRadios::cableSpec(const QString& choice, QString* error) const
{
    if (!choice.startsWith(DemoPrefix))
        return choice;
    // "sim:demo:NAME,opt" splits into "NAME" and "opt" and becomes "sim:" plus the path of the
    // copy, then ",opt". split yields at least one part, so takeFirst has an element even when the
    // name is empty.
    QStringList parts = choice.mid(DemoPrefix.size()).split(QLatin1Char(','));
    const QString copy = copyOf(parts.takeFirst(), error);
    if (copy.isEmpty())
        return {};
    return (QStringList{QStringLiteral("sim:") + copy} + parts).join(QLatin1Char(','));
}

QString DemoRadios::copyIn(const QString& choice)
{
    if (!choice.startsWith(QLatin1String("sim:")))
        return {};
    const QString path = choice.mid(4).section(QLatin1Char(','), 0, 0);
    // Only a file directly in the user's demo folder counts; a "sim:" choice of a file elsewhere
    // gives an empty path.
    return QFileInfo(path).absolutePath() == QFileInfo(userFolder()).absoluteFilePath() ? path : QString();
}

bool DemoRadios::keep(const QString& copy, QString* error)
{
    const auto radio = SimulatedRadio::shared(copy, error);
    return radio && radio->save(copy, error);
}

} // namespace kivo
