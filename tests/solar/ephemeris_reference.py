#!/usr/bin/python3
# Reference values for ephemeris_test.cpp, from PyEphem (Debian 12's
# python3-ephem 4.1.4: the libastro library, VSOP87 planetary theory, its
# own nutation, aberration and sidereal time; no ERFA code).  Run once,
# offline; the printed rows are pasted into the test.
#
# Each case is a displayed local time, the zone hours (added to local time
# to get universal time) and an observer.  Printed per case: the sub-solar
# latitude (apparent geocentric declination of date) and longitude
# (apparent right ascension less Greenwich apparent sidereal time); the
# topocentric azimuth and elevation of the sun's centre, no refraction;
# and the first rise and set of the local day, the centre at -0.833
# degrees, as minutes after local midnight (a set past the day's end is
# over 1440; "up"/"down": the sun does not set / rise that day).
import datetime
import math

import ephem

DUBLIN = datetime.datetime(1899, 12, 31, 12)  # ephem.Date 0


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


def row(local, zone, lat, lon):
    utc = local + datetime.timedelta(hours=zone)
    o = observer(0, 0, utc)
    sun = ephem.Sun(o)
    sub_lat = math.degrees(sun.g_dec)
    sub_lon = (math.degrees(sun.g_ra - o.sidereal_time()) + 180.0) % 360.0 - 180.0
    o = observer(lat, lon, utc)
    sun = ephem.Sun(o)
    az, el = math.degrees(sun.az), math.degrees(sun.alt)
    midnight = datetime.datetime(local.year, local.month, local.day) + datetime.timedelta(hours=zone)
    events = []
    for name in ("next_rising", "next_setting"):
        o = observer(lat, lon, midnight)
        o.horizon = "-0.833"
        try:
            when = getattr(o, name)(ephem.Sun(), use_center=True)
            events.append("%.3f" % ((when - ephem_date(midnight)) * 1440.0))
        except ephem.AlwaysUpError:
            events.append("up")
        except ephem.NeverUpError:
            events.append("down")
    print('{"%s", %d, %.2f, %.2f, %.5f, %.5f, %.4f, %.4f, "%s", "%s"},' %
          (local.strftime("%Y-%m-%d %H:%M"), zone, lat, lon, sub_lat, sub_lon, az, el, *events))


D = datetime.datetime
row(D(1988, 6, 12, 12, 0), 5, 40.0, -75.0)
row(D(2000, 2, 29, 12, 0), 0, 51.48, 0.0)
row(D(1961, 7, 15, 18, 45), 3, -54.8, -68.3)
row(D(1970, 1, 1, 9, 0), -9, 35.7, 139.7)
row(D(2024, 3, 20, 3, 0), 0, 64.1, -21.9)
row(D(2015, 12, 21, 23, 30), -2, -33.9, 18.4)
row(D(2049, 9, 1, 13, 5), -8, 1.3, 103.8)
row(D(1995, 6, 21, 12, 0), -1, 69.65, 18.96)
row(D(1995, 12, 21, 12, 0), -1, 69.65, 18.96)
row(D(2021, 6, 8, 12, 0), -1, 66.2, 10.0)

# The years where the Gregorian calendar and the 1988 day numbers part
# (ephemeris_years_test.cpp): the local times are Gregorian dates.
row(D(1900, 1, 1, 12, 0), 0, 51.48, 0.0)
row(D(1901, 3, 1, 6, 0), 5, 40.71, -74.01)
row(D(1901, 6, 21, 12, 0), -1, 48.14, 11.58)
row(D(1920, 9, 23, 15, 30), -9, 35.68, 139.69)
row(D(1944, 6, 21, 12, 0), 5, 40.0, -75.0)
row(D(1944, 12, 31, 18, 0), -1, 52.52, 13.40)
row(D(1944, 12, 31, 23, 59), 3, -34.60, -58.38)
row(D(2100, 2, 28, 12, 0), 0, 51.48, 0.0)
row(D(2100, 3, 1, 12, 0), 0, 51.48, 0.0)
row(D(2100, 3, 1, 6, 30), -10, -33.87, 151.21)
row(D(2150, 8, 15, 20, 0), 8, 34.05, -118.24)
row(D(2199, 6, 21, 12, 0), 0, 64.15, -21.94)
row(D(2199, 12, 31, 22, 0), 3, -22.91, -43.17)
