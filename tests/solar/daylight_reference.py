#!/usr/bin/python3
# Reference values for daylight_test.cpp, from PyEphem (Debian 12's
# python3-ephem 4.1.4: the libastro library with its own solar theory,
# nutation, aberration, sidereal time and TT - UT, and its own rise, set
# and transit search; no ERFA code).  Run once, offline:
#
#     /usr/bin/python3 tests/solar/daylight_reference.py > tests/solar/daylight_reference.inc
#
# The test reads the committed table, so it needs neither Python nor
# PyEphem; this script is how the table is made again.
#
# Each row is one local day (midnight to midnight in the zone, by Python's
# zoneinfo and the system's tz database) of one observer, on the WGS84
# ellipsoid at sea level.  Elevations are of the sun's centre, topocentric,
# without refraction (pressure 0).  Every time is universal time in seconds
# since 1970-01-01, `none` when the day has no such event; each is the
# first of its kind inside the day:
#
#   start, end      the day's two midnights;
#   noon            the upper transit (PyEphem's next_transit);
#   rise, set       the centre through -0.833 degrees (next_rising and
#                   next_setting, use_center, that horizon); then the same
#                   through -6, -12 and -18 degrees (dawn and dusk);
#   golden, blue    morning start and end, evening start and end: the
#                   centre within [-4, 6] (golden) or [-6, -4] (blue)
#                   while it climbs from the last lower transit before the
#                   noon (or the day's start) to the noon, and while it
#                   sinks from the noon to the first lower transit after
#                   it (or the day's end); a band the sun is in where that
#                   stretch starts begins there, one it is still in where
#                   the stretch ends ends there;
#   length          seconds of the day with the centre above -0.833
#                   degrees (86400 with the midnight sun, 0 in the polar
#                   night); change: less the day before's;
#   eot             the equation of time at the noon, minutes: 12 h less
#                   the noon's universal time and the longitude as time;
#   polar           0 none, 1 midnight sun, 2 polar night.
#
# Every crossing PyEphem's search finds is checked against a scan of its
# own elevations every two minutes, so a day where the search and the
# positions disagree stops the script.
import datetime
import math
import sys
import zoneinfo

import ephem

UNIX_EPOCH = 25567.5  # ephem.Date of 1970-01-01 00:00
ALMANAC, CIVIL, NAUTICAL, ASTRONOMICAL, GOLDEN_BOTTOM, GOLDEN_TOP = -0.833, -6.0, -12.0, -18.0, -4.0, 6.0

# name, latitude, longitude, zone
PLACES = [
    ("Quito", -0.18, -78.47, "America/Guayaquil"),
    ("Singapore", 1.29, 103.85, "Asia/Singapore"),
    ("Cape Town", -33.92, 18.42, "Africa/Johannesburg"),
    ("Sydney", -33.87, 151.21, "Australia/Sydney"),
    ("New York", 40.71, -74.01, "America/New_York"),
    ("Berlin", 52.52, 13.40, "Europe/Berlin"),
    ("Ushuaia", -54.80, -68.30, "America/Argentina/Ushuaia"),
    ("Helsinki", 60.17, 24.94, "Europe/Helsinki"),
    ("Reykjavik", 64.15, -21.94, "Atlantic/Reykjavik"),
    ("Tromso", 69.65, 18.96, "Europe/Oslo"),
    ("McMurdo", -77.85, 166.67, "Antarctica/McMurdo"),
]

DATES = ["2026-01-15", "2026-02-24", "2026-03-20", "2026-04-28", "2026-05-30", "2026-06-21",
         "2026-07-27", "2026-08-31", "2026-09-23", "2026-10-30", "2026-11-26", "2026-12-21"]

# Days of their own: the clocks changing in Berlin (23 and 25 hours), the
# sets after local midnight in Reykjavik, the polar days, other years.
EXTRA = [
    ("Berlin", "2026-03-29"), ("Berlin", "2026-10-25"), ("Berlin", "2026-03-30"), ("Berlin", "2026-10-26"),
    ("New York", "2026-03-08"), ("New York", "2026-11-01"), ("Sydney", "2026-04-05"), ("Sydney", "2026-10-04"),
    ("Reykjavik", "2026-06-10"), ("Reykjavik", "2026-06-28"), ("Reykjavik", "2026-07-05"),
    ("Tromso", "2026-06-10"), ("Tromso", "2026-12-10"), ("Tromso", "2026-05-10"), ("Tromso", "2026-08-05"),
    ("McMurdo", "2026-06-10"), ("McMurdo", "2026-12-10"), ("McMurdo", "2026-04-10"),
    ("Berlin", "1990-06-21"), ("Quito", "2001-11-03"), ("Cape Town", "2049-07-04"), ("Helsinki", "1975-06-21"),
]


def ephem_of(unix):
    return ephem.Date(UNIX_EPOCH + unix / 86400.0)


def unix_of(date):
    return (float(date) - UNIX_EPOCH) * 86400.0


def observer(lat, lon):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon)
    o.elevation = 0
    o.pressure = 0  # no refraction
    return o


def elevation(o, unix):
    o.date = ephem_of(unix)
    sun = ephem.Sun(o)
    return math.degrees(sun.alt)


def crossings(o, level, start, end):
    """PyEphem's risings and settings through level in [start, end), in time order."""
    found = []
    o.horizon = str(level)
    for rising in (True, False):
        t = start
        while True:
            try:
                search = o.next_rising if rising else o.next_setting
                x = unix_of(search(ephem.Sun(), start=ephem_of(t), use_center=True))
            except ephem.CircumpolarError:
                break
            if x >= end:
                break
            if x >= start:
                found.append((x, rising))
            t = x + 1.0
    found.sort()
    return found


def check_against_scan(o, level, start, end, found, where):
    """The crossings of a scan every two minutes: as many, each near one found."""
    n = int(math.ceil((end - start) / 120.0))
    times = [start + (end - start) * i / n for i in range(n + 1)]
    heights = [elevation(o, t) - level for t in times]
    scanned = []
    for i in range(n):
        if (heights[i] < 0) != (heights[i + 1] < 0):
            scanned.append((times[i + 1], heights[i + 1] >= 0))
    ok = len(scanned) == len(found) and all(
        r == fr and abs(t - ft) <= 130.0 for (t, r), (ft, fr) in zip(scanned, found))
    if not ok:
        sys.exit("%s at %s: the search found %s, the scan %s" % (where, level, found, scanned))


def first(found, rising, after=-math.inf, before=math.inf):
    for t, r in found:
        if r == rising and after < t < before:
            return t
    return None


def morning(bottom_x, top_x, frm, frm_el, noon, noon_el, bottom, top):
    if frm_el > top or noon_el < bottom:
        return None
    start = frm
    if frm_el < bottom:
        c = first(bottom_x, True, frm, noon)
        if c is not None:
            start = c
    stop = noon
    if noon_el > top:
        c = first(top_x, True, start, noon)
        if c is not None:
            stop = c
    return (start, stop)


def evening(bottom_x, top_x, noon, noon_el, to, to_el, bottom, top):
    if noon_el < bottom or to_el > top:
        return None
    start = noon
    if noon_el > top:
        c = first(top_x, False, noon, to)
        if c is not None:
            start = c
    stop = to
    if to_el < bottom:
        c = first(bottom_x, False, start, to)
        if c is not None:
            stop = c
    return (start, stop)


def day_span(zone, date):
    tz = zoneinfo.ZoneInfo(zone)
    start = datetime.datetime.combine(date, datetime.time(), tz)
    end = datetime.datetime.combine(date + datetime.timedelta(days=1), datetime.time(), tz)
    return start.timestamp(), end.timestamp()


def day_length(o, start, end):
    found = crossings(o, ALMANAC, start, end)
    up = elevation(o, start) >= ALMANAC
    if not found:
        return (86400.0 if up else 0.0), (1 if up else 2), found
    length, since = 0.0, start
    for t, rising in found:
        if up:
            length += t - since
        up, since = rising, t
    if up:
        length += end - since
    return length, 0, found


def row(name, lat, lon, zone, date_text):
    date = datetime.date.fromisoformat(date_text)
    start, end = day_span(zone, date)
    before_start, _ = day_span(zone, date - datetime.timedelta(days=1))
    o = observer(lat, lon)
    where = "%s %s" % (name, date_text)

    levels = {}
    for level in (ALMANAC, CIVIL, NAUTICAL, ASTRONOMICAL, GOLDEN_BOTTOM, GOLDEN_TOP):
        levels[level] = crossings(o, level, start, end)
        check_against_scan(o, level, start, end, levels[level], where)
    length, polar, _ = day_length(o, start, end)
    before_length, _, before_found = day_length(o, before_start, start)
    check_against_scan(o, ALMANAC, before_start, start, before_found, where + " (the day before)")

    o.date = ephem_of(start)
    noon = unix_of(o.next_transit(ephem.Sun(), start=ephem_of(start)))
    if noon >= end:
        sys.exit("%s: no noon" % where)
    lower_before = unix_of(o.previous_antitransit(ephem.Sun(), start=ephem_of(noon)))
    lower_after = unix_of(o.next_antitransit(ephem.Sun(), start=ephem_of(noon)))
    frm = lower_before if lower_before >= start else start
    to = lower_after if lower_after < end else end
    frm_el, to_el, noon_el = elevation(o, frm), elevation(o, to), elevation(o, noon)

    # 12 h less universal time and the longitude as time, minutes.
    universal = (noon % 86400.0) / 60.0
    eot = math.remainder(720.0 - universal - 4.0 * lon, 1440.0)

    bands = [
        morning(levels[GOLDEN_BOTTOM], levels[GOLDEN_TOP], frm, frm_el, noon, noon_el, GOLDEN_BOTTOM, GOLDEN_TOP),
        evening(levels[GOLDEN_BOTTOM], levels[GOLDEN_TOP], noon, noon_el, to, to_el, GOLDEN_BOTTOM, GOLDEN_TOP),
        morning(levels[CIVIL], levels[GOLDEN_BOTTOM], frm, frm_el, noon, noon_el, CIVIL, GOLDEN_BOTTOM),
        evening(levels[CIVIL], levels[GOLDEN_BOTTOM], noon, noon_el, to, to_el, CIVIL, GOLDEN_BOTTOM),
    ]

    def t(x):
        return "none" if x is None else "%.1f" % x

    events = [noon]
    for level in (ALMANAC, CIVIL, NAUTICAL, ASTRONOMICAL):
        events += [first(levels[level], True), first(levels[level], False)]
    for band in bands:
        events += [None, None] if band is None else list(band)
    print('{"%s", "%s", %.2f, %.2f, "%s", %.1f, %.1f, {%s}, %.1f, %.1f, %.4f, %d},' %
          (name, zone, lat, lon, date_text, start, end, ", ".join(t(x) for x in events), length,
           length - before_length, eot, polar))


print("// Made by tests/solar/daylight_reference.py; see there for the columns.")
for name, lat, lon, zone in PLACES:
    for date in DATES:
        row(name, lat, lon, zone, date)
for name, date in EXTRA:
    lat, lon, zone = next((p[1], p[2], p[3]) for p in PLACES if p[0] == name)
    row(name, lat, lon, zone, date)
