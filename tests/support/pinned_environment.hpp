#pragma once
// Tests read system texts (error messages) and dates the same way on every
// machine: the C locale and UTC, set before anything reads them.
#include <stdlib.h>
#include <time.h>

#include <clocale>

namespace orvanta::test {

inline void pin_locale_and_time_zone() {
    setenv("LC_ALL", "C", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_ALL, "C");
}

}  // namespace orvanta::test
