#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// The nominal watts of a model's two power levels and its channel raster, from the installed
// "lib/NominalPower.stv": figures to write and read in a channel plan, not a measurement.
class NominalPower {
public:
    struct Figures {
        double low = 0;
        double high = 0;
        QString step; // kHz, as written ("12.5")
    };

    // Reads the installation's table; an installation without it gives none.
    static NominalPower installed(const QString& installPath);
    // The table of an .stv text; none when the text is no such table.
    static NominalPower fromText(const QString& text);

    // The figures of a model code: the entry with the longest code prefix, none when none matches.
    std::optional<Figures> of(const QString& modelCode) const;
    // The level (0 low, 1 high) nearest to watts; the lower on a tie.
    static int nearestLevel(const Figures& figures, double watts);
    // "1.0W".
    static QString wattsText(double watts);

private:
    struct Entry {
        QString code;
        Figures figures;
    };
    QList<Entry> m_entries;
};

} // namespace kivo
