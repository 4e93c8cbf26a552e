#pragma once
// The dates a user types for a run (a range of registrations) belong to the years the
// host's books and the communications can hold: a four-digit year of 1900 to 2099. A date
// outside them is a typing mistake ("01/01/0001", a year of six digits) and is refused
// before the run starts.

namespace brivalo::runs {

inline constexpr int kFirstRunYear = 1900;
inline constexpr int kLastRunYear = 2099;

inline bool isRunYear(int year) {
    return year >= kFirstRunYear && year <= kLastRunYear;
}

} // namespace brivalo::runs
