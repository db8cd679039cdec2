#!/usr/bin/env node
// The Easter-dependent holidays of the regions given, from 1900 to 2099, as the
// date-holidays package knows them: one line per holiday,
//
//     <region> <YYYYMMDD> <the program's own name> <F by law | B by custom>
//
// for the end-to-end test to hold against the program's table. Only the seven
// holidays the program knows count; the package's other days (Gründonnerstag,
// carnival, bridge days) are not asked for. Exits with 77 where the package is
// missing. "--regions CH" prints instead the codes of the country and its parts,
// one a line, as ISO 3166-2 writes them.
'use strict';

let Holidays;
try {
    Holidays = require('date-holidays');
} catch (error) {
    console.error('the npm package date-holidays is not installed in ' + __dirname + ' (npm ci there)');
    process.exit(77);
}

const ownNames = new Map([[-2, 'Karfreitag'], [0, 'Ostern'], [1, 'Ostermontag'], [39, 'Auffahrt'],
                          [49, 'Pfingsten'], [50, 'Pfingstmontag'], [60, 'Fronleichnam']]);

const lines = [];
if (process.argv[2] === '--regions') {
    const country = process.argv[3];
    lines.push(country, ...Object.keys(new Holidays().getStates(country) || {}).map((state) => country + '-' + state));
}
for (const code of process.argv[2] === '--regions' ? [] : process.argv.slice(2)) {
    const [country, state] = code.split('-');
    const holidays = state === undefined ? new Holidays(country) : new Holidays(country, state);
    for (let year = 1900; year <= 2099; ++year) {
        for (const holiday of holidays.getHolidays(year)) {
            // "easter", "easter -2", "easter 60", "easter -2 prior to 2019"; not
            // one that begins at a time of day ("easter -47 14:00").
            const words = holiday.rule.split(' ');
            if (words[0] !== 'easter') continue;
            const hasOffset = words.length > 1 && /^-?\d+$/.test(words[1]);
            const next = words[hasOffset ? 2 : 1];
            if (next !== undefined && /^\d\d:/.test(next)) continue;
            const name = ownNames.get(hasOffset ? Number(words[1]) : 0);
            if (name === undefined) continue;
            const date = holiday.date.slice(0, 10).replaceAll('-', '');
            lines.push(`${code} ${date} ${name} ${holiday.type === 'public' ? 'F' : 'B'}`);
        }
    }
}
process.stdout.write(lines.join('\n') + (lines.length > 0 ? '\n' : ''));
