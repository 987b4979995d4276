// A file name in the backup folder (anyone may put files there): what the listing takes from it.
// Run: ./fuzz_backup_name -max_total_time=300 corpus/backup_name
#include "transfer/BackupStore.h"

#include <cstdint>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    BackupStore::Entry entry;
    int sequence = 0;
    if (BackupStore::parseName(QStringLiteral("/backups/") + name, entry, sequence)
        && (!entry.taken.isValid() || entry.model.isEmpty() || entry.serial.isEmpty() || entry.kind.isEmpty()))
        __builtin_trap(); // a name taken has all its parts
    return 0;
}
