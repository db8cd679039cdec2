#!/usr/bin/python3
"""Reads a calendar file with the icalendar package, a reader that knows nothing
of the program, and prints what it found, for the end-to-end tests to compare:

    CALENDAR <VERSION> <CALSCALE> <PRODID>
    <DTSTART> <DTEND> <DTSTAMP> <TRANSP> <UID> <SUMMARY>     one line per event

dates as YYYYMMDD, the stamp as YYYYMMDDTHHMMSSZ. Exits with 1 and a message on
standard error when the file is no calendar, an event lacks a property the
calendars need, a date is not an all-day date or the stamp is not in UTC; with
77 where the package is missing."""

import datetime
import sys

try:
    import icalendar
except ImportError:
    print("python3-icalendar is not installed", file=sys.stderr)
    sys.exit(77)

REQUIRED = ("UID", "DTSTAMP", "DTSTART", "DTEND", "SUMMARY", "TRANSP")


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
        print(start.strftime("%Y%m%d"), end.strftime("%Y%m%d"), stamp.strftime("%Y%m%dT%H%M%SZ"),
              event["TRANSP"], event["UID"], event["SUMMARY"])


if __name__ == "__main__":
    main(sys.argv[1])
