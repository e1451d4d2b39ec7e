#!/usr/bin/python3
# Reference values for moon_test.cpp, from PyEphem (Debian 12's
# python3-ephem 4.1.4: the libastro library with its own lunar theory,
# nutation, sidereal time and TT - UT; no ERFA code).  Run once, offline:
#
#     python3 tests/solar/moon_reference.py > tests/solar/moon_reference.inc
#
# 100 moments spread over 1950-2099 (a fixed pseudo-random draw, so the
# file is made again the same), each a displayed local time of one of a
# set of observers' zones.  Per moment: the sub-lunar latitude (apparent
# geocentric declination of date) and longitude (apparent right ascension
# less Greenwich apparent sidereal time); the lit part of the disc; the
# elongation (the moon's apparent ecliptic longitude less the sun's,
# degrees in [0, 360)); the topocentric azimuth and elevation of the
# moon's centre, no refraction; and the first rise and set of the local
# day, the topocentric centre at -0.833 degrees, as minutes after local
# midnight, or -1 when the day has none.
#
# Then the instants of the four principal phases of some lunations, as
# universal time.
import datetime
import math
import random

import ephem

DUBLIN = datetime.datetime(1899, 12, 31, 12)  # ephem.Date 0

# name, latitude, longitude, zone hours (added to local time to get UT)
OBSERVERS = [
    ("Philadelphia", 40.0, -75.0, 5),
    ("Greenwich", 51.48, 0.0, 0),
    ("Tokyo", 35.7, 139.7, -9),
    ("Cape Town", -33.9, 18.4, -2),
    ("Singapore", 1.3, 103.8, -8),
    ("Reykjavik", 64.1, -21.9, 0),
    ("Ushuaia", -54.8, -68.3, 3),
    ("Honolulu", 21.3, -157.9, 10),
]


def ephem_date(utc):
    return ephem.Date((utc - DUBLIN).total_seconds() / 86400.0)


def observer(lat, lon, utc):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon)
    o.elevation = 0
    o.pressure = 0  # no refraction
    o.date = ephem_date(utc)
    o.epoch = o.date
    return o


def ecliptic_longitude(body, date):
    return float(ephem.Ecliptic(ephem.Equatorial(body.g_ra, body.g_dec, epoch=date), epoch=date).lon)


def row(local, zone, lat, lon):
    utc = local + datetime.timedelta(hours=zone)
    o = observer(0, 0, utc)
    moon = ephem.Moon(o)
    sun = ephem.Sun(o)
    sub_lat = math.degrees(moon.g_dec)
    sub_lon = (math.degrees(moon.g_ra - o.sidereal_time()) + 180.0) % 360.0 - 180.0
    elongation = math.degrees(ecliptic_longitude(moon, o.date) - ecliptic_longitude(sun, o.date)) % 360.0
    o = observer(lat, lon, utc)
    moon = ephem.Moon(o)
    az, el = math.degrees(moon.az), math.degrees(moon.alt)
    midnight = datetime.datetime(local.year, local.month, local.day) + datetime.timedelta(hours=zone)
    events = []
    for name in ("next_rising", "next_setting"):
        o = observer(lat, lon, midnight)
        o.horizon = "-0.833"
        try:
            minutes = (getattr(o, name)(ephem.Moon(), use_center=True) - ephem_date(midnight)) * 1440.0
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            minutes = -1.0
        events.append(minutes if minutes < 1440.0 else -1.0)
    print('{"%s", %d, %.2f, %.2f, %.5f, %.5f, %.5f, %.4f, %.4f, %.4f, %.3f, %.3f},' %
          (local.strftime("%Y-%m-%d %H:%M"), zone, lat, lon, sub_lat, sub_lon, moon.moon_phase,
           elongation, az, el, *events))


def phases():
    date = ephem.Date("2024/1/1")
    for _ in range(3):
        for name in ("next_new_moon", "next_first_quarter_moon", "next_full_moon", "next_last_quarter_moon"):
            date = getattr(ephem, name)(date)
            print('{"%s", %d},' % (date.datetime().strftime("%Y-%m-%d %H:%M:%S"),
                                   ["next_new_moon", "next_first_quarter_moon", "next_full_moon",
                                    "next_last_quarter_moon"].index(name) * 2))


print("// Made by tests/solar/moon_reference.py; see there for the columns.")
print("#ifdef MOON_REFERENCE_ROWS")
draw = random.Random(1988)
start = datetime.datetime(1950, 1, 1)
span = (datetime.datetime(2099, 12, 31) - start).total_seconds()
for i in range(100):
    name, lat, lon, zone = OBSERVERS[i % len(OBSERVERS)]
    local = start + datetime.timedelta(seconds=draw.uniform(0.0, span))
    local = local.replace(second=0, microsecond=0)
    row(local, zone, lat, lon)
print("#endif")
print("#ifdef MOON_REFERENCE_PHASES")
phases()
print("#endif")
