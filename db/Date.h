#pragma once
// Calendar dates as the product line counts them: a day serial where 0 is
// "no date" (the product's date 0, 1899-12-30) and every other value is a
// day relative to that origin. Conversion to and from
// std::chrono::year_month_day gives the calendar fields.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace rendo::db {

class TDate {
public:
    constexpr TDate() = default;  // date 0
    // Years 1..9999, the range a database DATE holds.
    // Throws std::invalid_argument when the fields do not form a valid date.
    TDate(int year, unsigned month, unsigned day);
    explicit TDate(std::chrono::year_month_day ymd);
    static constexpr TDate FromSerial(std::int32_t serial) {
        TDate d;
        d.serial_ = serial;
        return d;
    }
    // nullopt when the fields do not form a valid date (no exception).
    static std::optional<TDate> Make(int year, unsigned month, unsigned day);

    constexpr std::int32_t Serial() const { return serial_; }
    constexpr bool IsZero() const { return serial_ == 0; }
    std::chrono::year_month_day Ymd() const;
    int Year() const;
    unsigned Month() const;
    unsigned Day() const;

    friend constexpr auto operator<=>(TDate, TDate) = default;
    friend constexpr bool operator==(TDate, TDate) = default;

private:
    std::int32_t serial_ = 0;
};

// A date with time of day, as TIMESTAMP columns and log lines carry it.
struct TDateTime {
    TDate date;
    int hour = 0, minute = 0, second = 0;
    int fraction = 0;  // 1/10,000 s
    friend auto operator<=>(const TDateTime&, const TDateTime&) = default;
};

// The current local date and time.
TDateTime Now();

}  // namespace rendo::db
