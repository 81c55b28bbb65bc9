// Generates the pinyin grid and the lunar calendar table of common/text.
// Readings come from ICU's Han-Latin transliterator. Lunar months come from the published calendar
// as a table-based npm package gives it, day by day (tools/gen/lunar_days.mjs), checked day by day
// against a second, independent one; ICU's computed Chinese calendar is only reported against it.
// Build and run with tools/gen/gen_text_tables.sh (not part of the normal build).
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/normlzr.h>
#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <iconv.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(UErrorCode status, const char* what)
{
    if (U_FAILURE(status)) {
        std::cerr << what << ": " << u_errorName(status) << "\n";
        std::exit(1);
    }
}

// The GBK code (lead, trail) as one code point, or -1 when glibc's GBK has no character there.
UChar32 gbkToCodePoint(iconv_t cd, unsigned lead, unsigned trail)
{
    char in[2] = {char(lead), char(trail)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0) return -1;
    const std::string utf8(out, sizeof out - outLeft);
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
    if (s.countChar32() != 1) return -1;
    return s.char32At(0);
}

// "zhōng" -> "zhong", "lǜ" -> "lv"; empty when the text is not one plain syllable.
std::string plainSyllable(const icu::UnicodeString& latin)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString nfd;
    icu::Normalizer::normalize(latin, UNORM_NFD, 0, nfd, status);
    check(status, "normalize");
    std::string out;
    for (int i = 0; i < nfd.length(); ++i) {
        const char16_t c = nfd.charAt(i);
        if (c >= u'a' && c <= u'z') out += char(c);
        else if (c >= u'A' && c <= u'Z') out += char(c - u'A' + u'a');
        else if (c == 0x0308 && !out.empty() && out.back() == 'u') out.back() = 'v';
        else if (c >= 0x0300 && c <= 0x036F) continue;
        else return {};
    }
    if (out.size() > 6) return {};
    return out;
}

struct LunarMonth {
    int number;  // 1..12
    bool leap;
    int startJd;  // day number of its first day
    int length;
};

// Day number (days since 1970-01-01) of a Gregorian date.
int dayNumber(int y, int m, int d)
{
    // Howard Hinnant's days_from_civil.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int(doe) - 719468;
}

// "yyyy-mm-dd" of a day number (Howard Hinnant's civil_from_days).
std::string dateText(int jd)
{
    const int z = jd + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int y = int(yoe) + era * 400 + (m <= 2);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02u-%02u", y, m, d);
    return b;
}

// The lunar dates of the days from FirstDay on, index 0 = FirstDay.
struct LunarDay {
    int month;  // 1..12
    bool leap;
    int day;
    bool operator==(const LunarDay&) const = default;
};
using LunarDays = std::vector<LunarDay>;
const int FirstDay = dayNumber(1901, 1, 1);

// The table's reading: month number x 100 + day, negative in a leap month.
int lunarCode(const LunarDay& d) { return (d.month * 100 + d.day) * (d.leap ? -1 : 1); }

// One calendar package's days as tools/gen/lunar_days.mjs prints them.
LunarDays readDays(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(1);
    }
    LunarDays days;
    int y, m, d, month, leap, day;
    while (in >> y >> m >> d >> month >> leap >> day) {
        if (dayNumber(y, m, d) != FirstDay + int(days.size())) {
            std::cerr << path << ": day " << y << "-" << m << "-" << d << " out of order\n";
            std::exit(1);
        }
        days.push_back({month, leap != 0, day});
    }
    if (days.empty() || !in.eof()) {
        std::cerr << path << ": unreadable\n";
        std::exit(1);
    }
    return days;
}

// The months the days run through; the first one may have begun before FirstDay.
std::vector<LunarMonth> monthsOf(const LunarDays& days, const char* source)
{
    std::vector<LunarMonth> months;
    for (size_t i = 0; i < days.size(); ++i) {
        const LunarDay& d = days[i];
        const int jd = FirstDay + int(i);
        if (months.empty()) months.push_back({d.month, d.leap, jd - (d.day - 1), d.day - 1});
        else if (d.day == 1) months.push_back({d.month, d.leap, jd, 0});
        else if (d.month != months.back().number || d.leap != months.back().leap
                 || d.day != jd - months.back().startJd + 1) {
            std::cerr << source << ": " << dateText(jd) << " does not continue its month\n";
            std::exit(1);
        }
        ++months.back().length;
    }
    for (const LunarMonth& m : months)
        if (m.length != 29 && m.length != 30 && &m != &months.back()) {
            std::cerr << source << ": month from " << dateText(m.startJd) << " has " << m.length << " days\n";
            std::exit(1);
        }
    return months;
}

// ICU's computed Chinese calendar for the same days; a reference that is reported, never used.
LunarDays icuDays(size_t count)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("zh@calendar=chinese"), status));
    check(status, "chinese calendar");
    LunarDays days;
    for (size_t i = 0; i < count; ++i) {
        cal->setTime((double(FirstDay + int(i)) + 0.5) * 86400000.0, status);
        const int month = cal->get(UCAL_MONTH, status) + 1;
        const bool leap = cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
        const int day = cal->get(UCAL_DATE, status);
        check(status, "chinese date");
        days.push_back({month, leap, day});
    }
    return days;
}

// Runs of days on which `other` differs from `table`, one line each.
std::vector<std::string> differences(const LunarDays& table, const LunarDays& other, size_t count)
{
    std::vector<std::string> runs;
    for (size_t i = 0; i < count; ++i) {
        if (table[i] == other[i]) continue;
        size_t end = i;
        while (end + 1 < count && !(table[end + 1] == other[end + 1])) ++end;
        std::ostringstream line;
        line << dateText(FirstDay + int(i)) << ".." << dateText(FirstDay + int(end)) << " (" << end - i + 1
             << " days): " << lunarCode(table[i]) << " instead of " << lunarCode(other[i]);
        runs.push_back(line.str());
        i = end;
    }
    return runs;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(1);
    }
}

std::string hex2(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v & 0xFF);
    return b;
}

struct Record {
    unsigned b0, bits, leap;
    int year = 0;
};

const Record publishedRows[] = {
    {0x0B, 0x52BA, 0x00, 1901}, {0x16, 0xA95D, 0x00, 1902}, {0x14, 0x52DA, 0x00, 2024},
    {0x82, 0x52BA, 0x06, 2025}, {0x88, 0x2AD8, 0x03, 2050},
};

// Dates of the published calendar the table must give, read the way the program reads it.
struct KnownDate {
    int y, m, d, lunar;
};
const KnownDate knownDates[] = {
    {1901, 1, 1, 1111}, {1901, 2, 19, 101}, {2023, 3, 22, -201}, {2024, 12, 11, 1111}, {2025, 1, 29, 101},
    {1987, 7, 26, -601},  // 1987 has a leap sixth month
    {1987, 8, 24, 701},   {2012, 8, 21, 705}, {2018, 11, 13, 1006},
};

// Days on which the two packages were found to disagree, each looked up; on them the table keeps
// the first package's dates. The generator stops on a disagreement on any other day.
struct Decided {
    int fromJd, toJd;
    const char* why;
};
const std::vector<Decided> decidedDisagreements{
    // solarlunar gives the leap fifth month of 1933 29 days and starts the sixth on 22 July;
    // lunisolar, the package lunar-calendar and ICU all give it 30 days, the sixth starting on 23 July.
    {dayNumber(1933, 7, 22), dayNumber(1933, 8, 20), "leap fifth month of 1933"},
};

// The table's reading rule: month number x 100 + day, negative in a leap month.
int decode(const std::vector<Record>& records, int year, int d)
{
    const Record& r = records[year - 1901];
    int numbers[17];
    int lengths[17];
    int number = r.b0 & 0x80 ? 12 : 11;
    for (int k = 0; k < 16; ++k) {
        if (k > 0) {
            const int prev = numbers[k - 1];
            if (prev > 0 && unsigned(prev) == r.leap) number = -prev;
            else number = (prev < 0 ? -prev : prev) % 12 + 1;
        }
        numbers[k] = number;
        lengths[k] = (r.bits >> (15 - k)) & 1 ? 30 : 29;
    }
    const int o = r.b0 & 0x7F;
    if (d <= lengths[0] - o) {
        int month = numbers[0];
        if (year > 1901 && decode(records, year - 1, (year - 1) % 4 == 0 && ((year - 1) % 100 != 0 || (year - 1) % 400 == 0) ? 365 : 364) < 0)
            month = -month;
        const int day = o + d;
        return month < 0 ? -(-month * 100 + day) : month * 100 + day;
    }
    int s = lengths[0] - o;
    int k = 1;
    while (d > s + lengths[k]) s += lengths[k++];
    const int month = numbers[k];
    const int day = d - s;
    return month < 0 ? -(-month * 100 + day) : month * 100 + day;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gen_text_tables <output folder> <days of the calendar package> <days of the second one>\n";
        return 1;
    }
    const std::string outDir = argv[1];  // must exist

    // ---- Pinyin ----
    const std::vector<std::string> extras{"ei", "m", "n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> hanLatin(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    check(status, "Han-Latin");
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == iconv_t(-1)) { std::perror("iconv_open"); return 1; }

    std::vector<std::string> reading(126 * 191);
    std::set<std::string> syllables;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const UChar32 cp = gbkToCodePoint(cd, lead, trail);
            if (cp < 0) continue;
            UErrorCode sc = U_ZERO_ERROR;
            if (uscript_getScript(cp, &sc) != USCRIPT_HAN || U_FAILURE(sc)) continue;
            icu::UnicodeString text(cp);
            hanLatin->transliterate(text);
            const std::string syl = plainSyllable(text);
            if (syl.empty()) continue;
            reading[(lead - 0x81) * 191 + (trail - 0x40)] = syl;
            syllables.insert(syl);
        }
    iconv_close(cd);

    // Readings every table must give.
    const std::vector<std::pair<std::string, std::string>> knownReadings{
        {"\xB0\xA1", "a"}, {"\xD6\xD0", "zhong"}, {"\xB9\xFA", "guo"}, {"\xCF\xB4", "xi"}, {"\xD4\xA1", "yu"}};
    for (const auto& [code, syl] : knownReadings) {
        const unsigned lead = (unsigned char)code[0], trail = (unsigned char)code[1];
        if (reading[(lead - 0x81) * 191 + (trail - 0x40)] != syl) {
            std::cerr << "reading of " << std::hex << lead << trail << " is not " << syl << "\n";
            return 1;
        }
    }

    std::vector<std::string> list;  // numbered from 1
    for (const std::string& s : syllables)
        if (std::find(extras.begin(), extras.end(), s) == extras.end()) list.push_back(s);
    const size_t mainCount = list.size();
    list.push_back("");
    list.insert(list.end(), extras.begin(), extras.end());
    std::map<std::string, int> number;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].empty()) number[list[i]] = int(i) + 1;

    int withReading = 0;
    std::ostringstream py;
    py << "// Generated by tools/gen/gen_text_tables.cpp from ICU's Han-Latin readings. Do not edit.\n"
          "#include \"text/PinyinData.h\"\n\n"
          "namespace PinyinData {\n\n"
          "// Mandarin syllables in alphabetical order, an empty entry, then the rare syllables.\n"
          "const char* const Syllables[SyllableCount] = {";
    for (size_t i = 0; i < list.size(); ++i) py << (i % 12 ? " " : "\n    ") << '"' << list[i] << "\",";
    py << "\n};\n\n"
          "// Syllable number (1-based, 0 = no reading) of each GBK code, row by row of lead byte.\n"
          "const unsigned short Grid[GridSize] = {";
    for (size_t i = 0; i < reading.size(); ++i) {
        const int n = reading[i].empty() ? 0 : number.at(reading[i]);
        withReading += n != 0;
        if (i % 191 == 0) py << "\n    // lead 0x" << std::hex << std::uppercase << (0x81 + i / 191) << std::dec;
        py << (i % 191 % 24 ? " " : "\n    ") << n << ',';
    }
    py << "\n};\n\n}  // namespace PinyinData\n";

    writeFile(outDir + "/PinyinData.cpp", py.str());
    std::ostringstream ph;
    ph << "// Generated by tools/gen/gen_text_tables.cpp. Do not edit.\n"
           "#pragma once\n\n"
           "namespace PinyinData {\n"
           "constexpr int SyllableCount = " << list.size() << ";\n"
           "constexpr int MainSyllableCount = " << mainCount << ";\n"
           "constexpr int GridSize = 126 * 191;  // lead 0x81-0xFE by trail 0x40-0xFE\n"
           "constexpr int CodesWithReading = " << withReading << ";\n"
           "extern const char* const Syllables[SyllableCount];\n"
           "extern const unsigned short Grid[GridSize];\n"
           "}  // namespace PinyinData\n";
    writeFile(outDir + "/PinyinData.h", ph.str());
    std::cerr << "syllables: " << mainCount << " + empty + " << extras.size() << ", codes with reading: " << withReading
              << "\n";

    // ---- Lunar calendar ----
    // The table comes from the first package; the second must agree on every day it describes.
    const LunarDays table = readDays(argv[2]);
    const LunarDays second = readDays(argv[3]);
    if (second.size() != table.size()) { std::cerr << "the packages cover different days\n"; return 1; }
    const std::vector<LunarMonth> months = monthsOf(table, argv[2]);
    monthsOf(second, argv[3]);
    auto monthAt = [&](int jd) {
        for (size_t i = 0; i < months.size(); ++i)
            if (jd >= months[i].startJd && jd < months[i].startJd + months[i].length) return i;
        std::cerr << "no month for " << dateText(jd) << "\n";
        std::exit(1);
    };
    // The two packages agree on every day the table describes, up to the end of the 16th month of
    // 2050's row, except on days looked up and decided above.
    const size_t lastMonth = monthAt(dayNumber(2050, 1, 1)) + 15;
    if (lastMonth + 1 >= months.size()) { std::cerr << "the packages end too early\n"; return 1; }
    const size_t described = size_t(months[lastMonth].startJd + months[lastMonth].length - FirstDay);
    bool failed = false;
    std::vector<bool> decidedUsed(decidedDisagreements.size());
    for (size_t i = 0; i < described; ++i) {
        if (table[i] == second[i]) continue;
        const int jd = FirstDay + int(i);
        bool decided = false;
        for (size_t k = 0; k < decidedDisagreements.size(); ++k)
            if (jd >= decidedDisagreements[k].fromJd && jd <= decidedDisagreements[k].toJd) decided = decidedUsed[k] = true;
        if (!decided) failed = true;
    }
    for (const std::string& run : differences(table, second, described))
        std::cerr << "second package differs " << run << "\n";
    for (size_t k = 0; k < decidedDisagreements.size(); ++k)
        std::cerr << (decidedUsed[k] ? "decided for the first package: " : "no longer in dispute: ")
                  << decidedDisagreements[k].why << "\n";
    if (failed) { std::cerr << "the packages disagree on days not decided\n"; return 1; }

    std::vector<Record> records;
    for (int y = 1901; y <= 2050; ++y) {
        const size_t first = monthAt(dayNumber(y, 1, 1));
        const LunarMonth& m0 = months[first];
        if (m0.number != 11 && m0.number != 12) { std::cerr << y << ": 1 January in month " << m0.number << "\n"; return 1; }
        const int day = dayNumber(y, 1, 1) - m0.startJd + 1;
        unsigned bits = 0;
        for (int k = 0; k < 16; ++k) bits = bits << 1 | (months[first + k].length == 30 ? 1 : 0);
        // The leap month of the lunar year that starts in this solar year.
        size_t newYear = first;
        while (!(months[newYear].number == 1 && !months[newYear].leap)) ++newYear;
        int leap = 0;
        for (size_t k = newYear + 1; !(months[k].number == 1 && !months[k].leap); ++k)
            if (months[k].leap) leap = months[k].number;
        const unsigned b0 = (m0.number == 12 ? 0x80 : 0) | unsigned(day);
        // The published rows hold. The lengths of months that begin after the table's last day are
        // taken from them: no date of the range reaches those months.
        for (const Record& known : publishedRows) {
            if (known.year != y) continue;
            unsigned reachable = 0;
            for (int k = 0; k < 16; ++k)
                if (months[first + k].startJd <= dayNumber(2050, 12, 31)) reachable |= 1u << (15 - k);
            if (known.b0 != b0 || known.leap != unsigned(leap) || (known.bits & reachable) != (bits & reachable)) {
                std::cerr << "the calendar differs from the published row of " << y << ": " << hex2(b0) << " "
                          << hex2(bits >> 8) << " " << hex2(bits) << " " << hex2(unsigned(leap)) << "\n";
                failed = true;
            }
            if (known.bits != bits)
                std::cerr << y << ": published lengths " << hex2(known.bits >> 8) << " " << hex2(known.bits)
                          << " kept for months after the range (the packages give " << hex2(bits >> 8) << " "
                          << hex2(bits) << ")\n";
            bits = known.bits;
        }
        records.push_back({b0, bits, unsigned(leap), y});
    }

    // Every day of the range, decoded the way the program reads the table, gives the package's date.
    int mismatches = 0;
    for (int y = 1901; y <= 2050; ++y)
        for (int jd = dayNumber(y, 1, 1); jd < dayNumber(y + 1, 1, 1); ++jd) {
            const int expected = lunarCode(table[size_t(jd - FirstDay)]);
            const int got = decode(records, y, jd - dayNumber(y, 1, 1));
            if (got != expected && ++mismatches <= 20)
                std::cerr << "lunar mismatch: " << dateText(jd) << ": " << got << " instead of " << expected << "\n";
        }
    for (const KnownDate& k : knownDates) {
        const int got = decode(records, k.y, dayNumber(k.y, k.m, k.d) - dayNumber(k.y, 1, 1));
        if (got != k.lunar) {
            std::cerr << "published date " << dateText(dayNumber(k.y, k.m, k.d)) << " reads " << got << " instead of "
                      << k.lunar << "\n";
            failed = true;
        }
    }
    if (mismatches || failed) {
        std::cerr << "lunar table not written (" << mismatches << " days read wrong)\n";
        return 1;
    }

    // ICU computes its calendar instead of taking the published one; where it differs is only reported.
    const std::vector<std::string> icuRuns = differences(table, icuDays(described), described);
    for (const std::string& run : icuRuns) std::cerr << "ICU differs " << run << "\n";
    std::cerr << "ICU differs in " << icuRuns.size() << " runs of days\n";

    std::ostringstream lc;
    lc << "// Generated by tools/gen/gen_text_tables.cpp from the published calendar tables of the npm\n"
          "// packages lunisolar and solarlunar (checked against each other day by day). Do not edit.\n"
          "#include \"text/LunarCalendarData.h\"\n\n"
          "namespace LunarCalendarData {\n\n"
          "// Per solar year: month in progress on 1 January (bit 7: 12th, else 11th) and its day,\n"
          "// lengths of the 16 months from that one (bit set: 30 days), leap month of the lunar year.\n"
          "const unsigned char Years[YearCount][4] = {";
    for (const Record& r : records)
        lc << ((r.year - 1901) % 4 ? " " : "\n    ") << "{" << hex2(r.b0) << ", " << hex2(r.bits >> 8) << ", "
           << hex2(r.bits) << ", " << hex2(r.leap) << "},";
    lc << "\n};\n\n}  // namespace LunarCalendarData\n";
    writeFile(outDir + "/LunarCalendarData.cpp", lc.str());
    writeFile(outDir + "/LunarCalendarData.h",
              "// Generated by tools/gen/gen_text_tables.cpp. Do not edit.\n"
           "#pragma once\n\n"
           "namespace LunarCalendarData {\n"
           "constexpr int FirstYear = 1901;\n"
           "constexpr int LastYear = 2050;\n"
           "constexpr int YearCount = LastYear - FirstYear + 1;\n"
           "extern const unsigned char Years[YearCount][4];\n"
           "}  // namespace LunarCalendarData\n");
    return 0;
}
