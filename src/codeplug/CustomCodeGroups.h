#pragma once

#include <QtGlobal>

namespace kivo {

// A radio's highest code number (maxCodes of its limits) decides which customized code groups it
// has: six customized PL tones (codes 124-129) above 122, six customized DPL codes (214-219) above
// 213. The image, the profile, the write checks and the pages all ask here.
namespace CustomCodeGroups {

inline constexpr quint32 HighestCodeWithoutPl = 122;
inline constexpr quint32 HighestCodeWithoutDpl = 213;
inline constexpr int CodesPerGroup = 6;
inline constexpr int FirstPlCode = 124;
inline constexpr int FirstDplCode = 214;

constexpr bool hasCustomizedPl(quint32 maxCodes) { return maxCodes > HighestCodeWithoutPl; }
constexpr bool hasCustomizedDpl(quint32 maxCodes) { return maxCodes > HighestCodeWithoutDpl; }

} // namespace CustomCodeGroups

} // namespace kivo
