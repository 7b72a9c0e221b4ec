#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "calendar/stamp_date_time.h"

namespace stampora {

// A date, and mostly a time of day, that a phone, a camera or a messaging app wrote into a
// photo's file name: IMG_20240131_235959.jpg, IMG-20240131-WA0007.jpg, WhatsApp Image 2024-01-31
// at 23.59.59.jpeg and the like.
struct NameDate {
    StampDateTime Value;  // Gregorian, or Jalali when Jalali; the time is 0:0:0 without one
    bool Jalali = false;  // a year from 1300 to 1499, as Iranian apps and phones write
    bool HasTime = true;
};

// The date in the photo's name, or nothing when its name is none of the known forms or gives an
// impossible date (month 13, day 32, hour 24, a Gregorian year before 1990 or after latestYear).
// Digits that run on past the form's own (IMG_20240131_2359591234) make no date either.
std::optional<NameDate> DateFromFileName(const std::filesystem::path& photo, int32_t latestYear);

}  // namespace stampora
