#include "TimeZone.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace {

// Minutes west of Greenwich in a zone written "NAME", "NAME-9" or "NAME+5"; nothing when
// the text says more (summer time rules).
std::optional<long> biasOf(const std::string& zone) {
    size_t i = 0;
    while (i < zone.size() && std::isalpha(static_cast<unsigned char>(zone[i]))) ++i;
    if (i == zone.size()) return 0;
    const std::string offset = zone.substr(i);
    char* end = nullptr;
    const long hours = std::strtol(offset.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return hours * 60;
}

}  // namespace

TimeZone::TimeZone(const char* zone) {
    TIME_ZONE_INFORMATION info;
    const DWORD kind = GetTimeZoneInformation(&info);
    const std::optional<long> bias = biasOf(zone);
    if (!bias || kind == TIME_ZONE_ID_INVALID || info.Bias != *bias || info.DaylightDate.wMonth != 0)
        throw std::runtime_error(std::string("this test needs the system's time zone to be ") + zone
                                 + " (under Wine: start the program with TZ=" + zone + ")");
}

TimeZone::~TimeZone() = default;
