/*
 * Turns a DateTime into a millisecond time point on the system clock, keeps the wall time in that
 * form, and breaks it back into fields in Now. Set moves only that point, while Advance and
 * sleeping move it and the monotonic count together.
 */
#include "host/memory/fake_time.h"

namespace zant::host {
namespace {

using Ms = std::chrono::milliseconds;

std::chrono::sys_time<Ms> ToTimePoint(const DateTime& t) {
  using namespace std::chrono;
  const sys_days date = year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
  // Hundredths become milliseconds: 25 hundredths adds 250 ms.
  return date + hours{t.hour} + minutes{t.minute} + seconds{t.second} + milliseconds{t.hundredths * 10};
}

}  // namespace

// Without a start, the clock reads 2024-03-15 09:30:00.
FakeTime::FakeTime() : FakeTime(DateTime{2024, 3, 15, 9, 30, 0, 0}) {}

FakeTime::FakeTime(const DateTime& start) : now_(ToTimePoint(start)) {}

void FakeTime::Set(const DateTime& now) { now_ = ToTimePoint(now); }

void FakeTime::Advance(int64_t ms) {
  now_ += Ms{ms};
  monotonic_ms_ += ms;
}

DateTime FakeTime::Now() {
  using namespace std::chrono;
  // The point is floored to its day for the date, and the rest of the day is split into hour,
  // minute, second and milliseconds.
  const sys_days day = floor<days>(now_);
  const year_month_day ymd{day};
  const hh_mm_ss<Ms> time{now_ - day};
  DateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(time.hours().count());
  t.minute = static_cast<int>(time.minutes().count());
  t.second = static_cast<int>(time.seconds().count());
  // Milliseconds go back to hundredths, dropping the last digit: 567 ms reads as 56.
  t.hundredths = static_cast<int>(time.subseconds().count() / 10);
  return t;
}

}  // namespace zant::host
