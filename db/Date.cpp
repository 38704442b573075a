/*
 * Turns calendar fields into a day serial and back, and reads the local clock. Make and the
 * constructors test the fields before SerialOf shifts the chrono day count by 25569; Ymd undoes
 * that shift, and Year, Month and Day each run it anew. Now splits a single clock reading into
 * local date, time and fraction.
 */
#include "db/Date.h"

#include "platform/OsCalls.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace rendo::db {

namespace {

using namespace std::chrono;

// Days from 1899-12-30 (serial 0) to 1970-01-01 (sys_days 0).
constexpr std::int32_t kUnixEpochSerial = 25569;
static_assert(sys_days{year{1899} / December / 30}.time_since_epoch().count() == -kUnixEpochSerial);

constexpr const char* kInvalidDate = "日付が正しくありません。";

std::int32_t SerialOf(year_month_day ymd) {
    return static_cast<std::int32_t>(sys_days{ymd}.time_since_epoch().count()) + kUnixEpochSerial;
}

}  // namespace

TDate::TDate(int year, unsigned month, unsigned day) {
    const auto d = Make(year, month, day);
    if (!d) throw std::invalid_argument(kInvalidDate);
    serial_ = d->serial_;
}

TDate::TDate(std::chrono::year_month_day ymd) {
    // An invalid date must stop here: sys_days would turn 2023-02-30 into 2023-03-02 without
    // complaint.
    if (!ymd.ok()) throw std::invalid_argument(kInvalidDate);
    serial_ = SerialOf(ymd);
}

std::optional<TDate> TDate::Make(int y, unsigned m, unsigned d) {
    // Years beyond the chrono calendar's range would not survive the
    // conversion to a year; they are no dates of any book either.
    if (y < 1 || y > 9999) return std::nullopt;
    const year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return std::nullopt;
    return FromSerial(SerialOf(ymd));
}

std::chrono::year_month_day TDate::Ymd() const {
    // Widened to 64 bits first, since subtracting 25569 from a very low serial would overflow 32
    // bits. Serial 2 gives -25567, which is 1900-01-01.
    return year_month_day{sys_days{days{static_cast<std::int64_t>(serial_) - kUnixEpochSerial}}};
}

int TDate::Year() const { return static_cast<int>(Ymd().year()); }
unsigned TDate::Month() const { return static_cast<unsigned>(Ymd().month()); }
unsigned TDate::Day() const { return static_cast<unsigned>(Ymd().day()); }

TDateTime Now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    // Both parts come from the same reading, so this remainder below one second belongs to the
    // second above.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since - seconds);
    const std::tm local = platform::LocalTime(static_cast<std::time_t>(seconds.count()));
    TDateTime now;
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    now.date =
        TDate(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    // A leap second reads as the last second of the minute.
    now.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Cut, not rounded: 123,456 microseconds give 1234, and 999,999 stay at 9999.
    now.fraction = static_cast<int>(micros.count() / 100);
    return now;
}

}  // namespace rendo::db
