// Local date and time of a file's time stamp over the whole range the system has.
#include <gtest/gtest.h>

#include <limits>

#include "core/RowFormat.h"
#include "os/LocalTime.h"
#include "TempDir.h"
#include "TimeZone.h"

namespace {

// Each row pairs one count of seconds since 1970 UTC with the text expected on either system, and
// the parameterized test turns the count into text and compares it with the column for the system
// it runs on.
struct StampCase {
    const char* label;
    std::int64_t seconds;
    const char* posix;  // "yyyy/MM/dd HH:mm:ss" in Tokyo time (UTC+9, no summer time); "" none
    const char* windows;
    const char* reason;  // why the systems differ, in a word
};

// Zero seconds reads 09:00:00 and -1 reads 08:59:59, nine hours ahead of UTC. The two rows around
// 1601 lie one second apart, to pin the exact edge of the Windows range.
const StampCase Stamps[] = {
    {"epoch", 0, "1970/01/01 09:00:00", "1970/01/01 09:00:00", nullptr},
    {"lastSecondBeforeEpoch", -1, "1970/01/01 08:59:59", "1970/01/01 08:59:59", nullptr},
    {"billion", 1000000000, "2001/09/09 10:46:40", "2001/09/09 10:46:40", nullptr},
    {"year1960", -315619200, "1960/01/01 09:00:00", "1960/01/01 09:00:00", nullptr},
    {"year2108", 4354819200, "2108/01/01 09:00:00", "2108/01/01 09:00:00", nullptr},
    {"year3001", 32535216000, "3001/01/01 09:00:00", "3001/01/01 09:00:00", nullptr},
    {"year10000", 253402300800, "10000/01/01 09:00:00", "10000/01/01 09:00:00", nullptr},
    {"firstOf1601", -11644473600, "1601/01/01 09:00:00", "1601/01/01 09:00:00", nullptr},
    {"before1601", -11644473601, "1601/01/01 08:59:59", "", "range"},
    {"year1", -62135596800, "0001/01/01 09:00:00", "", "range"},
    {"year30829", 910702137600, "30829/01/01 09:00:00", "", "range"},
    {"largest", std::numeric_limits<std::int64_t>::max(), "", "", nullptr},
    {"smallest", std::numeric_limits<std::int64_t>::min(), "", "", nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StampCase.
void PrintTo(const StampCase& c, std::ostream* out) {
    *out << c.label;
}

class LocalStamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(LocalStamps, InTheSystemsTimeZone) {
    // POSIX counts offsets west of Greenwich, hence the minus for UTC+9.
    const TimeZone tokyo("JST-9");
    const StampCase& c = GetParam();
    const core::LocalStamp stamp = core::formatStamp(os::localTime(c.seconds));
    // Without the check, an empty stamp would become a lone space and not match "".
    const std::string shown = stamp.date.empty() ? "" : stamp.date + " " + stamp.time;
    EXPECT_EQ(thisSystem() == System::Windows ? c.windows : c.posix, shown);
}

// Labels become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stamps, LocalStamps, ::testing::ValuesIn(Stamps),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
