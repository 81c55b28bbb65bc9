// Generates the pinyin grid and the lunar calendar table of common/text from ICU:
// readings from the Han-Latin transliterator, lunar months from ICU's Chinese calendar.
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

std::vector<LunarMonth> lunarMonths(int fromJd, int toJd)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("zh@calendar=chinese"), status));
    check(status, "chinese calendar");
    std::vector<LunarMonth> months;
    for (int jd = fromJd; jd <= toJd; ++jd) {
        cal->setTime((double(jd) + 0.5) * 86400000.0, status);
        const int month = cal->get(UCAL_MONTH, status) + 1;
        const bool leap = cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
        const int day = cal->get(UCAL_DATE, status);
        check(status, "chinese date");
        if (day == 1 || months.empty()) months.push_back({month, leap, jd - (day - 1), 0});
        ++months.back().length;
    }
    return months;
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
    const std::string outDir = argc > 1 ? argv[1] : "common/text";  // must exist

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
    const std::vector<LunarMonth> months = lunarMonths(dayNumber(1899, 10, 1), dayNumber(2052, 6, 30));
    auto monthAt = [&](int jd) {
        for (size_t i = 0; i < months.size(); ++i)
            if (jd >= months[i].startJd && jd < months[i].startJd + months[i].length) return i;
        std::cerr << "no month for " << jd << "\n";
        std::exit(1);
    };
    std::ostringstream lc;
    lc << "// Generated by tools/gen/gen_text_tables.cpp from ICU's Chinese calendar. Do not edit.\n"
          "#include \"text/LunarCalendarData.h\"\n\n"
          "namespace LunarCalendarData {\n\n"
          "// Per solar year: month in progress on 1 January (bit 7: 12th, else 11th) and its day,\n"
          "// lengths of the 16 months from that one (bit set: 30 days), leap month of the lunar year.\n"
          "const unsigned char Years[YearCount][4] = {";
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
        // The published rows hold. ICU may differ only in the lengths of months that begin after
        // the table's last day, which no date of the range reaches.
        for (const Record& known : publishedRows)
            if (known.year == y && (known.b0 != b0 || known.leap != unsigned(leap) || known.bits != bits)) {
                unsigned reachable = 0;
                for (int k = 0; k < 16; ++k)
                    if (months[first + k].startJd <= dayNumber(2050, 12, 31)) reachable |= 1u << (15 - k);
                if (known.b0 != b0 || known.leap != unsigned(leap) || (known.bits & reachable) != (bits & reachable)) {
                    std::cerr << "ICU's calendar differs from the published row of " << y << "\n";
                    return 1;
                }
                std::cerr << y << ": published lengths kept for months after 2050\n";
                bits = known.bits;
            }
        lc << ((y - 1901) % 4 ? " " : "\n    ") << "{" << hex2(b0) << ", " << hex2(bits >> 8) << ", " << hex2(bits)
               << ", " << hex2(unsigned(leap)) << "},";
        records.push_back({b0, bits, unsigned(leap)});
    }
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

    // Every day of the range, decoded the way the program reads the table, must give ICU's date.
    int mismatches = 0;
    for (int y = 1901; y <= 2050; ++y)
        for (int jd = dayNumber(y, 1, 1); jd < dayNumber(y + 1, 1, 1); ++jd) {
            const LunarMonth& m = months[monthAt(jd)];
            const int expected = (m.number * 100 + jd - m.startJd + 1) * (m.leap ? -1 : 1);
            const int got = decode(records, y, jd - dayNumber(y, 1, 1));
            if (got != expected && ++mismatches <= 20)
                std::cerr << "lunar mismatch: year " << y << " day " << jd - dayNumber(y, 1, 1) << ": " << got
                          << " instead of " << expected << "\n";
        }
    std::cerr << "lunar days not matching ICU: " << mismatches << "\n";
    return mismatches ? 1 : 0;
}
