/*
 * Swaps the process's TZ variable, calling tzset after each change so the C library takes it up.
 */
#include "TimeZone.h"

#include <cstdlib>
#include <ctime>

TimeZone::TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
}

TimeZone::~TimeZone() {
    // A variable that was unset is removed again, since an empty TZ means something else.
    if (saved_)
        setenv("TZ", saved_->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
