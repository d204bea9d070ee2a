/*
 * Checks file_scanf by three things at once: the return value, what was stored, and what input is
 * left. text writes the input to a file of its own and opens it, and rest drains the same stream
 * after the scan, which shows exactly how far the scan went. Targets start out as a marker such as
 * -7, so that an untouched variable can be told from an assigned one. Some rules differ from the C
 * library's scanf, for example a literal that does not match gives -1 where C returns the count so
 * far.
 */
#include "foundation/files/scan.h"
#include "file_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

class Scan : public file_world {
protected:
    // Numbers the files t0, t1 and so on, so that two streams open in one test do not share a
    // file.
    int files = 0;

    file_handle text(const std::string& bytes)
    {
        fs::path p = root / ("t" + std::to_string(files++));
        write_whole(p, bytes);
        return file_handle(file_open(p.c_str(), "rb"));
    }

    static std::string rest(data_file* f)
    {
        std::string out;
        // A byte the scan pushed back comes out first here, so it counts as left over.
        for (int c; (c = file_getc(f)) >= 0;)
            out += char(c);
        return out;
    }
};

TEST_F(Scan, ReturnRules)
{
    struct row {
        const char* input;
        // Each row carries its own call, because the format and the number of targets change from
        // row to row.
        std::function<int(data_file*, int*, int*)> scan;
        int result, a, b;
        const char* left;
    };
    // A lone "-" gives -1 because the input ends before a digit, while "x" is a mismatch, gives 0
    // and stays unread. %n needs no input and is not counted. An unknown or cut-off conversion
    // ends the scan with the count so far; the blank before it in the format has already skipped
    // the input's blank, hence "8" and not " 8".
    const row rows[] = {
        {"12 34", [](data_file* f, int* a, int* b) { return file_scanf(f, "%d %d", a, b); }, 2, 12, 34, ""},
        {"12 x", [](data_file* f, int* a, int* b) { return file_scanf(f, "%d %d", a, b); }, 1, 12, -7, "x"},
        {"", [](data_file* f, int* a, int*) { return file_scanf(f, "%d", a); }, -1, -7, -7, ""},
        {"   ", [](data_file* f, int* a, int*) { return file_scanf(f, "%d", a); }, -1, -7, -7, ""},
        {"5", [](data_file* f, int* a, int* b) { return file_scanf(f, "%d %d", a, b); }, 1, 5, -7, ""},
        {"", [](data_file* f, int* a, int*) { return file_scanf(f, "%n", a); }, 0, 0, -7, ""},
        {"x", [](data_file* f, int* a, int*) { return file_scanf(f, "%d", a); }, 0, -7, -7, "x"},
        {"-", [](data_file* f, int* a, int*) { return file_scanf(f, "%d", a); }, -1, -7, -7, ""},
        // A literal that does not match is -1 even after assignments.
        {"1 2 )", [](data_file* f, int* a, int* b) { return file_scanf(f, "%d %d ]", a, b); }, -1, 1, 2, ")"},
        {"1 2", [](data_file* f, int* a, int* b) { return file_scanf(f, "%d %d ]", a, b); }, -1, 1, 2, ""},
        {"50%", [](data_file* f, int* a, int*) { return file_scanf(f, "%d%%", a); }, 1, 50, -7, ""},
        {"50x", [](data_file* f, int* a, int*) { return file_scanf(f, "%d%%", a); }, -1, 50, -7, "x"},
        {"7 8", [](data_file* f, int* a, int*) { return file_scanf(f, "%*d %d", a); }, 1, 8, -7, ""},
        {"7 8", [](data_file* f, int* a, int*) { return file_scanf(f, std::string("%d %y").c_str(), a); }, 1, 7, -7, "8"},
        {"7 8", [](data_file* f, int* a, int*) { return file_scanf(f, std::string("%d %").c_str(), a); }, 1, 7, -7, "8"},
        {"-12", [](data_file* f, int* a, int*) { return file_scanf(f, "%ld", (long*)(void*)a); }, 1, -12, -7, ""},
    };
    for (const row& r : rows) {
        file_handle f = text(r.input);
        // Rows that fill only a also prove that b is not touched.
        int a = -7, b = -7;
        EXPECT_EQ(r.scan(f.get(), &a, &b), r.result) << '"' << r.input << '"';
        EXPECT_EQ(a, r.a) << r.input;
        EXPECT_EQ(b, r.b) << r.input;
        EXPECT_EQ(rest(f.get()), r.left) << r.input;
    }
}

TEST_F(Scan, Integers)
{
    // %i takes its base from the prefix: "017" is 8 + 7 = 15, and "08" stops after the 0 because 8
    // is no octal digit. "0xg" loses its prefix and then fails, leaving just "g". %x accepts no
    // prefix, so "0x1A" stores 0 and leaves "x1A". A sign uses up width, so "%2d" takes "-1" from
    // "-123". 4294967297 is 2^32 + 1 and wraps to 1.
    const struct {
        const char* input;
        const char* format;
        int result, value;
        const char* left;
    } rows[] = {
        {"0x1A", "%i", 1, 26, ""},      {"017", "%i", 1, 15, ""},       {"08", "%i", 1, 0, "8"},
        {"-0X1f;", "%i", 1, -31, ";"},  {"0xg", "%i", 0, -7, "g"},      {"0x1A", "%x", 1, 0, "x1A"},
        {"ff", "%x", 1, 255, ""},       {"FFz", "%X", 1, 255, "z"},     {"777", "%o", 1, 511, ""},
        {"78", "%o", 1, 7, "8"},        {"+42", "%d", 1, 42, ""},       {"12345", "%3d", 1, 123, "45"},
        {"-123", "%2d", 1, -1, "23"},   {"4294967297", "%d", 1, 1, ""}, {"0x", "%i", 0, -7, ""},
        {"  9", "%d", 1, 9, ""},        {"0", "%i", 1, 0, ""},
    };
    for (auto& r : rows) {
        file_handle f = text(r.input);
        int v = -7;
        EXPECT_EQ(file_scanf(f.get(), r.format, &v), r.result) << r.format << " on " << r.input;
        EXPECT_EQ(v, r.value) << r.format << " on " << r.input;
        EXPECT_EQ(rest(f.get()), r.left) << r.format << " on " << r.input;
    }
    file_handle f = text("-5");
    short s = 0;
    EXPECT_EQ(file_scanf(f.get(), "%hd", &s), 1);
    EXPECT_EQ(s, -5);
}

TEST_F(Scan, Decimals)
{
    // A lone "." counts as 0, and an exponent without digits is swallowed and ignored, so "1e+" is
    // 1. "e5" is consumed whole and still fails. The word "inf" is not a number here, unlike in C,
    // but an exponent that is too large does give infinity, and one that is too small gives 0.
    const struct {
        const char* input;
        int result;
        double value;
        const char* left;
    } rows[] = {
        {"-.5e-2", 1, -0.005, ""},  {"1e", 1, 1, ""},          {".", 1, 0, ""},
        {"5.", 1, 5, ""},           {".5", 1, 0.5, ""},        {"1.5.5", 1, 1.5, ".5"},
        {"2E+3x", 1, 2000, "x"},    {"1e+", 1, 1, ""},         {"e5", 0, -7, ""},
        {"inf", 0, -7, "inf"},      {"-x", 0, -7, "x"},        {"3.25 ", 1, 3.25, " "},
        {"0.1", 1, 0.1, ""},        {"123456789.125", 1, 123456789.125, ""},
        {"1e308", 1, 1e308, ""},    {"2.5e-310", 1, 2.5e-310, ""},
        {"1e999999999999999999999", 1, INFINITY, ""},
        {"1e-999999999999999999999", 1, 0, ""},
        {"0e999999", 1, 0, ""},
        {"12345678901234567890123456789", 1, 1.2345678901234568e28, ""},
        {"0.000000000000000000000000000001234", 1, 1.234e-30, ""},
    };
    for (auto& r : rows) {
        file_handle f = text(r.input);
        double v = -7;
        EXPECT_EQ(file_scanf(f.get(), "%lf", &v), r.result) << r.input;
        if (std::isinf(r.value))
            EXPECT_TRUE(std::isinf(v) && v > 0) << r.input;
        else
            EXPECT_DOUBLE_EQ(v, r.value) << r.input;
        EXPECT_EQ(rest(f.get()), r.left) << r.input;
    }
    // A mantissa of many thousand digits scales instead of overflowing.
    std::string huge = "1" + std::string(6000, '0') + "e-6000";
    // The value is exactly 1, but 10^6000 on the way there is far beyond a double's limit of about
    // 1.8e308. Digits and exponent have to be combined before scaling.
    file_handle f = text(huge);
    double v = 0;
    EXPECT_EQ(file_scanf(f.get(), "%lf", &v), 1);
    EXPECT_DOUBLE_EQ(v, 1.0);

    file_handle g = text("0.1 0.1 0.1");
    float fl;
    double db;
    long double ld;
    EXPECT_EQ(file_scanf(g.get(), "%f %lf %Lf", &fl, &db, &ld), 3);
    EXPECT_EQ(fl, 0.1f);
    EXPECT_EQ(db, 0.1);
    // The double nearest to 0.1 is off by about 5.6e-18, so with a wider long double this limit
    // catches a value that was rounded to double on the way.
    EXPECT_NEAR(double(ld - 0.1L), 0.0, 1e-19);
}

TEST_F(Scan, StringsCharactersAndSets)
{
    {
        file_handle f = text("abcdef");
        // "%7s" below fills this completely: the width does not count the terminating NUL.
        char s[8];
        EXPECT_EQ(file_scanf(f.get(), "%3s", s), 1);
        EXPECT_STREQ(s, "abc");
        EXPECT_EQ(rest(f.get()), "def");
    }
    {
        file_handle f = text("  word next");
        char s[8];
        EXPECT_EQ(file_scanf(f.get(), "%7s", s), 1);
        EXPECT_STREQ(s, "word");
        EXPECT_EQ(rest(f.get()), " next");
    }
    {
        // The leading blank is the point: %c does not skip white space as %s and %d do.
        file_handle f = text(" xy");
        char c[3] = {'#', '#', '#'};
        EXPECT_EQ(file_scanf(f.get(), "%c", c), 1);
        EXPECT_EQ(c[0], ' ');
        EXPECT_EQ(c[1], '#');  // no terminating NUL
        EXPECT_EQ(file_scanf(f.get(), "%2c", c), 1);
        EXPECT_EQ(std::string(c, 3), "xy#");
        EXPECT_EQ(file_scanf(f.get(), "%c", c), -1);
    }
    {
        file_handle f = text("ab");
        char c[4];
        EXPECT_EQ(file_scanf(f.get(), "%3c", c), -1);  // the input ends inside the field
    }
    {
        file_handle f = text("# a comment\nnext");
        char hash[2];
        // One "#" is stored and the rest of the line is read but neither stored nor counted, so
        // the result is 1 for a comment line. The newline stays for the next read.
        EXPECT_EQ(file_scanf(f.get(), " %1[#]%*[^\n]", hash), 1);
        EXPECT_STREQ(hash, "#");
        EXPECT_EQ(rest(f.get()), "\nnext");
    }
    // A "]" placed first, or right after "^", belongs to the set, and a "-" placed last stands for
    // itself. A set without its closing bracket runs to the end of the format. A mismatch at the
    // first byte gives 0, an empty input gives -1.
    const struct {
        const char* format;
        const char* input;
        int result;
        const char* got;
        const char* left;
    } sets[] = {
        {"%9[a-c]", "abcabd", 1, "abcab", "d"},
        {"%9[]x]", "]x]y", 1, "]x]", "y"},
        {"%9[^]]", "ab]", 1, "ab", "]"},
        {"%9[a-]", "a-a-b", 1, "a-a-", "b"},
        {"%9[0-9]", "x", 0, "", "x"},
        {"%9[0-9]", "", -1, "", ""},
        {"%2[a-z]", "abc", 1, "ab", "c"},
        {"%9[ab", "abba!", 1, "abba", "!"},
    };
    for (auto& r : sets) {
        file_handle f = text(r.input);
        char out[16] = "";
        EXPECT_EQ(file_scanf(f.get(), r.format, out), r.result) << r.format;
        EXPECT_STREQ(out, r.got) << r.format;
        EXPECT_EQ(rest(f.get()), r.left) << r.format;
    }
}

TEST_F(Scan, CountTakenAndPushbackSharedWithOtherReads)
{
    file_handle f = text("1 2.5 3  \nrest");
    float a, b, c;
    int n = -1;
    EXPECT_EQ(file_scanf(f.get(), "%f %f %f %n", &a, &b, &c, &n), 3);
    // "1 2.5 3" is 7 bytes, then two blanks and the newline make 10.
    EXPECT_EQ(n, 10);  // the blanks and newline after the third number included
    char line[16];
    // The blank in the format had to read the "r" to see that white space was over. The line is
    // whole only if that byte went back to the stream itself.
    ASSERT_TRUE(file_gets(f.get(), line, sizeof line));
    EXPECT_STREQ(line, "rest");

    file_handle g = text("ab 12");
    char w[4];
    int v, m = -1;
    short hm = -1;
    EXPECT_EQ(file_scanf(g.get(), "%3s%n", w, &m), 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(file_scanf(g.get(), "%d%hn", &v, &hm), 1);
    EXPECT_EQ(hm, 3);  // counted from this call's start: the blank and two digits
}

TEST_F(Scan, LiteralsThatDoNotMatchStayPushedBack)
{
    file_handle f = text("[ 1 2 ]");
    float x, y;
    EXPECT_EQ(file_scanf(f.get(), "[ %f %f ]", &x, &y), 2);
    file_handle g = text("1 2 ]");
    EXPECT_EQ(file_scanf(g.get(), "[ %f %f ]", &x, &y), -1);
    EXPECT_EQ(file_getc(g.get()), '1');
    file_handle h = text("[ 1 2");
    // The first scan left 1 and 2 in these, the very values expected below, so they are cleared to
    // prove that this scan stores them before it fails on the missing bracket.
    x = y = 0;
    EXPECT_EQ(file_scanf(h.get(), "[ %f %f ]", &x, &y), -1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
}

}  // namespace
