#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace kivo {
class AppEnvironment;
struct ProfileEnvironment;
}

namespace kivo::fuzz {

// A folder of this process for the files a target writes; removed at exit.
QString scratchFolder();
// Writes the input to a file of that folder (replacing it) and returns its path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);
// The installation of the source tree's data folder, started once with hives of the scratch folder.
AppEnvironment& installation();
// The profile data of that installation, its messages and script errors dropped.
const ProfileEnvironment& profileEnvironment();

} // namespace kivo::fuzz
