#pragma once

namespace kivo {

// The numbers of the texts that say why a file was not read or written or a lock not taken.
namespace FileMessage {
constexpr int CannotWrite = 1250;      // Cannot write "%s": %s
constexpr int CannotRead = 1251;       // Cannot read "%s": %s
constexpr int NotRegular = 1252;       // a reason: a device, FIFO, socket or folder
constexpr int TooLarge = 1253;         // a reason, with the largest size allowed
constexpr int NoReader = 1254;         // a reason: a FIFO nobody reads
constexpr int ReadBackDiffers = 1255;  // a reason
constexpr int LockFolderUnusable = 1256; // with the lock folder
constexpr int CannotCreateFolder = 1257; // with the folder and the reason
constexpr int NoBackupNoWrite = 1258;  // a write stopped for want of a backup
} // namespace FileMessage

} // namespace kivo
