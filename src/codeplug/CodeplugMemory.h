#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace kivo {

// What the programming engine's sequences read and write, as memory: the decoding of the blocks a
// read or an identification delivered (the engine decodes its own reads with these, and a radio
// file is decoded the same way), and the plan of what a write or a restore puts into the radio,
// which the engine sends and an offline write applies to a radio file.
class CodeplugMemory {
public:
    // The image a read delivers, from the blocks it read (firmware characters from radio.firmware).
    static VirtualCP readImage(const RadioFile& radio);
    // The identity the identification reads, from its blocks.
    static RadioIdentity identify(const RadioFile& radio);
    // The frequency entries a read takes: the count of the limit block, at most 99.
    static int frequencyEntries(const MemoryMap& memory);

    // The memory content of a write, in the order the engine sends it.
    struct WritePlan {
        struct Patch {
            std::function<char(char asRead)> limitByte; // limit byte 13
            QByteArray word;                            // the patch word; empty: not written
            QByteArray area;                            // the patch area; empty: not written
        };
        int settingsLength = 0;
        std::function<QByteArray(const QByteArray& asRead)> settings; // the settings block to send
        std::optional<Patch> patch;                                   // the firmware patch step
        QList<QByteArray> entries;                                    // frequency entries 0, 1, ...
        std::function<char(char asRead)> marker;                      // the compander marker to hold
        int committedEntries = 0;                                     // the table's count afterwards
        quint8 commitFlag = 0;
    };
    // A write of image (the firmware patch is the engine's to add).
    static WritePlan planWrite(const VirtualCP& image);
    // Puts back into a radio that holds present what a write may have changed of backup: the
    // settings block (settingsLength bytes, as the write sends it), the frequency entries either
    // table holds, and the patch bytes and compander marker where they differ.
    static WritePlan planRestore(const RadioFile& backup, const RadioFile& present, int settingsLength);
    // The radio's memory after the plan (the firmware patch left out).
    static void apply(const WritePlan& plan, RadioFile& radio);
    static void writeImage(const VirtualCP& image, RadioFile& radio) { apply(planWrite(image), radio); }
};

} // namespace kivo
