/*
 * Turns row numbers, sizes and civil times into padded decimal text. Both number formats share one
 * padding helper, while formatStamp joins the year text to a fixed month-and-day block and writes
 * the time's digits over a string of colons.
 */
#include "core/RowFormat.h"

#include <charconv>
#include <cstddef>

namespace core {

namespace {

// value in decimal, right-aligned with spaces in at least width characters.
std::string rightAligned(long long value, std::size_t width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
    // The comparison comes before the subtraction because both are unsigned: count 9 with width 8
    // would wrap to a huge padding.
    std::string text(count < width ? width - count : 0, ' ');
    text.append(digits, count);
    return text;
}

// Writes two characters and no terminator; value must be 0 to 99.
void putTwo(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// The year in at least four digits, zero-filled after the sign of a year before 1 AD.
std::string yearText(long long year) {
    const bool negative = year < 0;
    // Negating as unsigned keeps the lowest long long defined; year -5 gives 5 here and "-0005" in
    // the end.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(year) : static_cast<unsigned long long>(year);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
    std::string text;
    if (negative) text += '-';
    if (count < 4) text.append(4 - count, '0');
    text.append(digits, count);
    return text;
}

}  // namespace

std::string formatRowNumber(int row) {
    return rightAligned(row, 3);
}

std::string formatSize(std::int64_t size) {
    return rightAligned(size, 8);
}

LocalStamp formatStamp(const std::optional<CivilTime>& t) {
    if (!t) return {};
    LocalStamp stamp;
    stamp.date = yearText(t->year);
    char monthDay[6] = {'/', 0, 0, '/', 0, 0};
    putTwo(monthDay + 1, t->month);
    putTwo(monthDay + 4, t->day);
    stamp.date.append(monthDay, sizeof monthDay);
    // Digit pairs go to offsets 0, 3 and 6, which leaves the colons at 2 and 5.
    stamp.time.assign(8, ':');
    putTwo(stamp.time.data(), t->hour);
    putTwo(stamp.time.data() + 3, t->minute);
    putTwo(stamp.time.data() + 6, t->second);
    return stamp;
}

}  // namespace core
