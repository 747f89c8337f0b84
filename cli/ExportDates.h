#pragma once

#include "files/ExportFraming.h"
#include "platform/CalendarDate.h"

#include <optional>
#include <string>
#include <string_view>

/// The last second of 9999-12-31 as seconds since 1970-01-01 00:00 UTC: the
/// latest SOURCE_DATE_EPOCH taken, since a later day has no four-digit year.
constexpr long long LatestSourceDateEpoch = 253402300799;

/// A day written as YYYY-MM-DD (four, two and two digits, a real calendar
/// day), or nothing.
std::optional<CalendarDate> ParseIsoDay(std::string_view text);

/// The UTC day of a SOURCE_DATE_EPOCH value, the reproducible-builds
/// convention: decimal seconds since 1970-01-01 00:00 UTC, digits only, from 0
/// to LatestSourceDateEpoch. Anything else gives nothing.
std::optional<CalendarDate> DayOfSourceDateEpoch(std::string_view value);

/// The dates of the banners: the editor's current ones (CurrentFramingDates),
/// with the export day replaced by day when one is given.
FramingDates ExportFramingDates(const std::optional<CalendarDate>& day);
