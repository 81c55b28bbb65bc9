// Prints the lunar date of every day from 1901-01-01 to 2051-12-31 as one calendar package
// gives it, one line a day: "year month day lunarMonth leap lunarDay" (leap 1 in a leap month).
// Usage: node lunar_days.mjs <folder the package is installed in> <package>
// Both packages hold the published calendar as tables; no astronomy is computed.
import { createRequire } from 'node:module';
import path from 'node:path';

const [folder, name] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(folder), 'package.json'));

const readers = {
    // Leap months come as 100 + the month number.
    lunisolar() {
        const lunisolar = require('lunisolar');
        return (y, m, d) => {
            const l = lunisolar(new Date(y, m - 1, d, 12)).lunar;
            return [l.month % 100, l.month > 100, l.day];
        };
    },
    solarlunar() {
        const module = require('solarlunar');
        const solarlunar = module.default || module;
        return (y, m, d) => {
            const r = solarlunar.solar2lunar(y, m, d);
            return [r.lMonth, r.isLeap, r.lDay];
        };
    },
};

if (!readers[name]) {
    console.error(`unknown package ${name}`);
    process.exit(1);
}
const lunarOf = readers[name]();
const lines = [];
for (let t = Date.UTC(1901, 0, 1); t <= Date.UTC(2051, 11, 31); t += 86400000) {
    const day = new Date(t);
    const [y, m, d] = [day.getUTCFullYear(), day.getUTCMonth() + 1, day.getUTCDate()];
    const [month, leap, lunarDay] = lunarOf(y, m, d);
    if (!(month >= 1 && month <= 12 && lunarDay >= 1 && lunarDay <= 30)) {
        console.error(`${name}: no lunar date for ${y}-${m}-${d}`);
        process.exit(1);
    }
    lines.push(`${y} ${m} ${d} ${month} ${leap ? 1 : 0} ${lunarDay}`);
}
process.stdout.write(lines.join('\n') + '\n');
