#!/usr/bin/python3
"""Reads a calendar file with the icalendar package, a reader that knows nothing
of the program, and prints what it found, for the end-to-end tests to compare:

    CALENDAR <VERSION> <CALSCALE> <PRODID>
    NAME <NAME>
    <DTSTART> <DTEND> <DTSTAMP> <TRANSP> <UID> <SUMMARY>\t<CATEGORIES>     one line per event

dates as YYYYMMDD, the stamp as YYYYMMDDTHHMMSSZ. Exits with 1 and a message on
standard error when the file is no calendar, an event lacks a property the
calendars need, a date is not an all-day date or the stamp is not in UTC; with
77 where the package is missing. The calendar's name must stand in NAME and in
X-WR-CALNAME alike; an event's categories are joined by ","."""

import datetime
import sys

try:
    import icalendar
except ImportError:
    print("python3-icalendar is not installed", file=sys.stderr)
    sys.exit(77)

REQUIRED = ("UID", "DTSTAMP", "DTSTART", "DTEND", "SUMMARY", "CATEGORIES", "TRANSP")


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    calendars = icalendar.Calendar.from_ical(data, multiple=True)
    if len(calendars) != 1:
        fail(f"{len(calendars)} calendars in the file, not one")
    calendar = calendars[0]
    if calendar.name != "VCALENDAR":
        fail(f"the file holds a {calendar.name}")
    print("CALENDAR", calendar.get("VERSION"), calendar.get("CALSCALE"), calendar.get("PRODID"))
    if "NAME" not in calendar or calendar.get("NAME") != calendar.get("X-WR-CALNAME"):
        fail(f"NAME {calendar.get('NAME')!r} and X-WR-CALNAME {calendar.get('X-WR-CALNAME')!r} differ")
    print("NAME", calendar.get("NAME"))
    for event in calendar.walk("VEVENT"):
        missing = [name for name in REQUIRED if name not in event]
        if missing:
            fail(f"an event lacks {' '.join(missing)}")
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        stamp = event.decoded("DTSTAMP")
        for name, value in (("DTSTART", start), ("DTEND", end)):
            if isinstance(value, datetime.datetime) or not isinstance(value, datetime.date):
                fail(f"{name} {value!r} is not an all-day date")
            if event[name].params.get("VALUE") != "DATE":
                fail(f"{name} lacks VALUE=DATE")
        if not isinstance(stamp, datetime.datetime) or stamp.utcoffset() != datetime.timedelta(0):
            fail(f"DTSTAMP {stamp!r} is not a time in UTC")
        categories = ",".join(str(category) for category in event["CATEGORIES"].cats)
        print(start.strftime("%Y%m%d"), end.strftime("%Y%m%d"), stamp.strftime("%Y%m%dT%H%M%SZ"),
              event["TRANSP"], event["UID"], event["SUMMARY"] + "\t" + categories)


if __name__ == "__main__":
    main(sys.argv[1])
