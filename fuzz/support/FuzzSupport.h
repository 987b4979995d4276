#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace kivo {
class AppEnvironment;
}

namespace kivo::fuzz {

// A folder of this process for the files a target writes; removed at exit.
QString scratchFolder();
// Writes the input to a file of that folder (replacing it) and returns its path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);
// The installation of the source tree's data folder, started once with hives of the scratch folder.
AppEnvironment& installation();

} // namespace kivo::fuzz
