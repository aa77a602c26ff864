/*
 * Pins down the JSON form of a FlarePreset in both directions: the exact bytes encode writes, and
 * what decode accepts, fills in or refuses. Small helpers build a preset or a JSON text, which
 * then goes through encode or decode and is compared as bytes, as values or by the kind of result.
 * decode yields either a whole preset or an error with a path and a description, while encode
 * yields no bytes when a value cannot be written. Two tests run over a shared JSON corpus and are
 * skipped when it is absent, and the last one drives a separate program through files and its exit
 * code.
 */
#include "model/FlarePreset.h"

#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel;
using Kind = FlareElement::Kind;

namespace {

// Unwraps a decode that is expected to succeed. On an error it records a failure with the path,
// the reason and the document, then returns a default preset so the calling test keeps running.
// That is why callers assert the element count before they index into the elements.
FlarePreset decodeOk(const QByteArray &document)
{
    auto decoded = FlarePreset::decode(document);
    if (auto *error = std::get_if<PresetDecodeError>(&decoded)) {
        ADD_FAILURE() << "decode failed: " << qPrintable(error->codingPath) << ": " << qPrintable(error->description)
                      << "\n" << document.constData();
        return {};
    }
    return std::get<FlarePreset>(decoded);
}

// Unwraps an encode that is expected to succeed. A refusal is recorded as a failure and gives
// empty bytes, so a later comparison with real text fails as well.
QByteArray encodeOk(const FlarePreset &preset)
{
    const auto bytes = preset.encode();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

// Builds in code the preset that presets/real_sun_i.flare holds. The two must agree field for
// field, because the tests compare its encoding with that file byte for byte; change one and the
// other has to follow.
FlarePreset realSunI()
{
    FlareElement first = FlareElement::fileDefaults(Kind::glow);
    first.size = 0.25;
    first.imageName = QStringLiteral("sunFlare09.jpg");
    FlareElement second = FlareElement::fileDefaults(Kind::glow);
    second.size = 2;
    second.brightnessDriven = true;
    second.imageName = QStringLiteral("glowPurple.png");
    // The values are positional: id, name, elements, jitterSeed, category.
    return {QStringLiteral("realFlare01"), QStringLiteral("Real Sun I"), {first, second}, 0, QStringLiteral("Sun")};
}

// Wraps the members of a single element in an otherwise valid preset. The braces are added here,
// so the body is bare members such as "kind":"glow", and errors inside it are reported under
// elements[0].
QByteArray presetWithElement(const QByteArray &elementBody)
{
    return R"({"id":"p","name":"P","elements":[{)" + elementBody + "}]}";
}

} // namespace

TEST(PresetCodingTest, WritesTheDocumentByteForByte)
{
    const QByteArray expected = test::readFile(test::dataPath(QStringLiteral("presets/real_sun_i.flare")));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(encodeOk(realSunI()), expected);

    const FlarePreset back = decodeOk(expected);
    ASSERT_EQ(back.elements.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_TRUE(back.elements[i].sameContent(realSunI().elements[i]));
        // Elements are written without an id, so decode has to give each one a fresh, distinct id.
        // This is also why the elements are compared with sameContent.
        EXPECT_FALSE(back.elements[i].id.isNull());
    }
    EXPECT_NE(back.elements[0].id, back.elements[1].id);
    EXPECT_EQ(back.category, QStringLiteral("Sun"));
}

// Fixes the layout of the text: keys sorted at every level, two spaces per level, a space on both
// sides of the colon and no newline at the end. The category "sci-fi" differs from the default
// "Sci-Fi" only in case and is still written.
TEST(PresetCodingTest, WritesEveryFieldSortedWithEscapesAndShortestNumbers)
{
    FlareElement e = FlareElement::fileDefaults(Kind::ghosts);
    // The numbers exercise the shortest form that reads back to the same double: a third needs
    // sixteen digits, 1e-05 keeps a two-digit exponent, 1e21 gains a plus sign, and -2 is written
    // without a decimal point.
    e.color = {0.1, 0.2, 1.0 / 3.0, 0.5};
    e.size = 1e-05;
    e.axisPosition = -0.6;
    e.offsetX = 0.020926339285714284;
    e.offsetY = -2;
    e.opacity = 0.03;
    e.aspectRatio = 2.5;
    e.spread = 0.875883;
    e.chainCount = 8;
    e.chainOffset = 0.246161;
    // A zero here is still written, whereas a jitterSeed of zero is left out of the document.
    e.jitterAmount = 0;
    e.scale = 1e21;
    e.brightnessDriven = true;
    e.imageName = QStringLiteral("a/b \"c\"\\\t\u00e9\x01.png");
    const FlarePreset preset{QStringLiteral("id/1"), QStringLiteral("N\u00e4me"), {e}, 19.04, QStringLiteral("sci-fi")};

    const QByteArray expected = "{\n"
                                "  \"category\" : \"sci-fi\",\n"
                                "  \"elements\" : [\n"
                                "    {\n"
                                "      \"aspectRatio\" : 2.5,\n"
                                "      \"axisPosition\" : -0.6,\n"
                                "      \"brightnessDriven\" : true,\n"
                                "      \"chainCount\" : 8,\n"
                                "      \"chainOffset\" : 0.246161,\n"
                                "      \"color\" : {\n"
                                "        \"a\" : 0.5,\n"
                                "        \"b\" : 0.3333333333333333,\n"
                                "        \"g\" : 0.2,\n"
                                "        \"r\" : 0.1\n"
                                "      },\n"
                                "      \"imageName\" : \"a\\/b \\\"c\\\"\\\\\\t\xc3\xa9\\u0001.png\",\n"
                                "      \"jitterAmount\" : 0,\n"
                                "      \"kind\" : \"ghosts\",\n"
                                "      \"offsetX\" : 0.020926339285714284,\n"
                                "      \"offsetY\" : -2,\n"
                                "      \"opacity\" : 0.03,\n"
                                "      \"scale\" : 1e+21,\n"
                                "      \"size\" : 1e-05,\n"
                                "      \"spread\" : 0.875883\n"
                                "    }\n"
                                "  ],\n"
                                "  \"id\" : \"id\\/1\",\n"
                                "  \"jitterSeed\" : 19.04,\n"
                                "  \"name\" : \"N\xc3\xa4me\",\n"
                                "  \"schemaVersion\" : 1\n"
                                "}";
    const QByteArray written = encodeOk(preset);
    EXPECT_EQ(written, expected);

    // Reading back gives the same values bit for bit, and writing again the same bytes.
    const FlarePreset back = decodeOk(written);
    ASSERT_EQ(back.elements.size(), 1);
    EXPECT_TRUE(back.elements[0].sameContent(e));
    EXPECT_EQ(back.id, preset.id);
    EXPECT_EQ(back.name, preset.name);
    EXPECT_EQ(back.jitterSeed, preset.jitterSeed);
    EXPECT_EQ(encodeOk(back), written);
}

TEST(PresetCodingTest, AbsentKeysReadAsTheirDefaults)
{
    const FlarePreset minimal = decodeOk(R"({"id":"a","name":"b","elements":[{"kind":"glow"}]})");
    EXPECT_EQ(minimal.category, QStringLiteral("Sci-Fi"));
    EXPECT_EQ(minimal.jitterSeed, 0);
    ASSERT_EQ(minimal.elements.size(), 1);
    // An element that gives nothing but its kind must match fileDefaults for that kind, so those
    // defaults are part of the file format: changing them changes how existing short documents
    // read.
    EXPECT_TRUE(minimal.elements[0].sameContent(FlareElement::fileDefaults(Kind::glow)));

    // Nulls read as absent; unknown keys are ignored at every level; schemaVersion is not read.
    const FlarePreset nulls = decodeOk(
        R"({"id":"a","name":"b","schemaVersion":"seven","extra":[1],"jitterSeed":null,"category":null,)"
        R"("elements":[{"kind":"dash","color":null,"size":null,"chainCount":null,"imageName":null,)"
        R"("brightnessDriven":null,"future":{"x":1}}]})");
    EXPECT_EQ(nulls.category, QStringLiteral("Sci-Fi"));
    ASSERT_EQ(nulls.elements.size(), 1);
    EXPECT_TRUE(nulls.elements[0].sameContent(FlareElement::fileDefaults(Kind::dash)));

    // Components outside 0 to 1 are kept as they are and not clamped, so 2 and -1 come back
    // unchanged.
    const FlarePreset colour = decodeOk(presetWithElement(R"("kind":"ring","color":{"r":2,"g":-1,"b":0.5,"a":0.25,"x":9})"));
    EXPECT_EQ(colour.elements[0].color, (RGBA{2, -1, 0.5, 0.25}));

    const FlarePreset empty = decodeOk(R"({"id":"a","name":"b","elements":[]})");
    // An empty array is written with a blank line between its brackets. The category and
    // jitterSeed filled in while reading equal their defaults, so they do not appear in the
    // output.
    EXPECT_EQ(encodeOk(empty), QByteArray("{\n  \"elements\" : [\n\n  ],\n  \"id\" : \"a\",\n  \"name\" : \"b\",\n"
                                          "  \"schemaVersion\" : 1\n}"));
}

// A colour is dropped only if all four components are above the threshold, and the comparison is
// strict: 0.99901 counts as white, exactly 0.999 does not. A single component at or below it,
// alpha included, is enough to have the whole colour written.
TEST(PresetCodingTest, ColourIsLeftOutOnlyWhenEveryComponentExceedsTheThreshold)
{
    struct Case {
        RGBA color;
        bool written;
    } cases[] = {
        {{1, 1, 1, 1}, false},
        {{0.9995, 1, 1, 0.99901}, false},
        {{1.5, 1, 1, 1}, false},
        {{1, 1, 1, 0.5}, true},
        {{0.999, 1, 1, 1}, true},
        {{1, 1, 0, 1}, true},
    };
    for (const Case &c : cases) {
        FlareElement e = FlareElement::fileDefaults(Kind::glow);
        e.color = c.color;
        const QByteArray bytes = encodeOk({QStringLiteral("p"), QStringLiteral("P"), {e}, 0, QStringLiteral("Sci-Fi")});
        EXPECT_EQ(bytes.contains("\"color\""), c.written) << c.color.r << " " << c.color.a;
        const FlarePreset back = decodeOk(bytes);
        ASSERT_EQ(back.elements.size(), 1);
        // A dropped colour reads back as plain white, so the small difference in 0.9995 and the
        // excess in 1.5 do not survive a round trip.
        EXPECT_EQ(back.elements.at(0).color, c.written ? c.color : RGBA::white());
    }
}

TEST(PresetCodingTest, ValuesJsonCannotHoldAreNotWritten)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const double value : bad) {
        FlarePreset preset = realSunI();
        preset.elements[1].opacity = value;
        EXPECT_FALSE(preset.encode().has_value());
        // Each probe starts again from a good preset, so only one field at a time can be the cause
        // of a refusal.
        preset = realSunI();
        preset.jitterSeed = value;
        EXPECT_FALSE(preset.encode().has_value());
        preset = realSunI();
        preset.elements[0].color.g = value;
        // An infinitely bright white is still "above white" and is left out like white.
        EXPECT_EQ(preset.encode().has_value(), value > 0);
    }
}

// One bad member anywhere spoils the whole document: decode returns the error and no partly filled
// preset. Missing, null, wrongly typed and out-of-range values are each covered.
TEST(PresetCodingTest, ReadingFailsAsAWhole)
{
    // Null is refused where a value is required, as for name or a colour's alpha, although it
    // reads as absent for optional keys. A colour that is present needs all its components. For
    // chainCount, 9223372036854775808 is one more than a signed 64-bit integer can hold, and 2.5
    // is not a whole number.
    struct Case {
        const char *name;
        QByteArray document;
        const char *description; // expected description, or nullptr for "any"
    } cases[] = {
        {"not json", "{\"id\":", nullptr},
        {"not an object", "[]", nullptr},
        {"missing id", R"({"name":"b","elements":[]})", nullptr},
        {"null name", R"({"id":"a","name":null,"elements":[]})", nullptr},
        {"missing elements", R"({"id":"a","name":"b"})", nullptr},
        {"id is a number", R"({"id":1,"name":"b","elements":[]})", nullptr},
        {"elements is an object", R"({"id":"a","name":"b","elements":{}})", nullptr},
        {"category is a number", R"({"id":"a","name":"b","elements":[],"category":3})", nullptr},
        {"jitterSeed is text", R"({"id":"a","name":"b","elements":[],"jitterSeed":"1"})", nullptr},
        {"element is not an object", R"({"id":"a","name":"b","elements":[null]})", nullptr},
        {"missing kind", presetWithElement(R"("size":2)"), nullptr},
        {"kind is a number", presetWithElement(R"("kind":3)"), nullptr},
        {"kind in capitals", presetWithElement(R"("kind":"Glow")"), "Unknown flare element kind 'Glow'"},
        {"unknown kind", presetWithElement(R"("kind":"sparkle")"), "Unknown flare element kind 'sparkle'"},
        {"size is text", presetWithElement(R"("kind":"glow","size":"2")"), nullptr},
        {"brightnessDriven is a number", presetWithElement(R"("kind":"glow","brightnessDriven":1)"), nullptr},
        {"imageName is a number", presetWithElement(R"("kind":"glow","imageName":5)"), nullptr},
        {"colour lacks alpha", presetWithElement(R"("kind":"glow","color":{"r":1,"g":1,"b":1})"), nullptr},
        {"colour alpha null", presetWithElement(R"("kind":"glow","color":{"r":1,"g":1,"b":1,"a":null})"), nullptr},
        {"colour is text", presetWithElement(R"("kind":"glow","color":"red")"), nullptr},
        {"chainCount fraction", presetWithElement(R"("kind":"ghosts","chainCount":2.5)"), nullptr},
        {"chainCount too big", presetWithElement(R"("kind":"ghosts","chainCount":9223372036854775808)"), nullptr},
        {"chainCount huge", presetWithElement(R"("kind":"ghosts","chainCount":1e300)"), nullptr},
        {"chainCount text", presetWithElement(R"("kind":"ghosts","chainCount":"8")"), nullptr},
    };
    for (const Case &c : cases) {
        const auto decoded = FlarePreset::decode(c.document);
        const auto *error = std::get_if<PresetDecodeError>(&decoded);
        ASSERT_NE(error, nullptr) << c.name;
        // The cases that give a description all fail on the kind of the first element, so one path
        // serves for them.
        if (c.description) {
            EXPECT_EQ(error->description, QString::fromUtf8(c.description)) << c.name;
            EXPECT_EQ(error->codingPath, QStringLiteral("elements[0].kind")) << c.name;
        }
    }
}

// More elements than the drawer ever draws, or names longer than anyone types, made a start
// take seconds and hundreds of megabytes; such documents are refused, the bounds themselves
// still read.
TEST(PresetCodingTest, RefusesMoreElementsAndLongerNamesThanAPresetHas)
{
    // Builds a preset document of a chosen size: that many identical elements, and texts of the
    // given lengths. The filler is plain ASCII, so a length is the same number in bytes and in
    // characters.
    const auto document = [](qsizetype elements, qsizetype nameLength, qsizetype categoryLength,
                             qsizetype imageNameLength) {
        const QByteArray element = R"({"kind":"glow","imageName":")" + QByteArray(imageNameLength, 'i') + R"("})";
        QByteArrayList list;
        for (qsizetype i = 0; i < elements; ++i)
            list.append(element);
        return R"({"id":"p","name":")" + QByteArray(nameLength, 'n') + R"(","category":")" +
               QByteArray(categoryLength, 'c') + R"(","elements":[)" + list.join(',') + "]}";
    };
    const qsizetype most = FlarePreset::kMaxDecodedElements;
    const qsizetype longest = FlarePreset::kMaxDecodedTextLength;
    // All four limits are reached at once and the document still reads, so the bounds are
    // inclusive; the cases below go past one of them at a time.
    EXPECT_EQ(decodeOk(document(most, longest, longest, longest)).elements.size(), most);
    // The 200 taken off the category leaves room for the other text, which is 86 bytes here, so
    // that document stays just under 16 MiB and is refused for its category. A million elements
    // come to about 35 MB of text.
    const struct {
        const char *name;
        QByteArray document;
        const char *codingPath;
    } cases[] = {
        {"one element more", document(most + 1, 4, 4, 4), "elements"},
        {"a million elements", document(1'000'000, 4, 4, 4), "elements"},
        {"longer name", document(1, longest + 1, 4, 4), "name"},
        {"16 MiB category", document(1, 4, 16 * 1024 * 1024 - 200, 4), "category"},
        {"longer image name", document(1, 4, 4, longest + 1), "elements[0].imageName"},
    };
    for (const auto &c : cases) {
        const auto decoded = FlarePreset::decode(c.document);
        const auto *error = std::get_if<PresetDecodeError>(&decoded);
        ASSERT_NE(error, nullptr) << c.name;
        // The path has to name the member that went over its bound, not just report that the
        // document is too large.
        EXPECT_EQ(error->codingPath, QString::fromLatin1(c.codingPath)) << c.name;
    }
}

// What counts is the value, not the spelling: 3.0 and 1e2 are whole numbers and read as 3 and 100.
TEST(PresetCodingTest, ChainCountAcceptsWholeNumbersOfEveryForm)
{
    // The two extremes must be read as integers. Going through a double would round
    // 9223372036854775807 up to 2 to the power 63, which no longer fits.
    struct Case {
        const char *text;
        std::int64_t value;
    } cases[] = {
        {"8", 8}, {"0", 0}, {"-3", -3}, {"3.0", 3}, {"1e2", 100},
        {"9223372036854775807", 9223372036854775807LL}, {"-9223372036854775808", INT64_MIN},
    };
    for (const Case &c : cases) {
        const FlarePreset preset =
            decodeOk(presetWithElement(QByteArray(R"("kind":"ghosts","chainCount":)") + c.text));
        ASSERT_EQ(preset.elements.size(), 1) << c.text;
        EXPECT_EQ(preset.elements[0].chainCount, c.value) << c.text;
    }
}

TEST(PresetCodingTest, RejectsEveryInvalidDocumentOfThePublicCorpus)
{
    if (!test::sharedDataAvailable())
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
    const QDir corpus(test::sharedDataPath(QStringLiteral("JSONTestSuite/test_parsing")));
    const QStringList files = corpus.entryList(QDir::Files);
    // With an empty folder the loop would check nothing and the test would still pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        const QByteArray bytes = test::readFile(corpus.filePath(file));
        const auto decoded = FlarePreset::decode(bytes); // must return, whatever the input
        // The prefix n_ marks texts that a JSON parser must reject. For the other files the test
        // asks only that decode comes back.
        if (file.startsWith(QLatin1String("n_"))) {
            EXPECT_TRUE(std::holds_alternative<PresetDecodeError>(decoded)) << qPrintable(file);
        }
    }
}

TEST(PresetCodingTest, ReadsExactlyJsonAtTopLevelAndInsideAnUnknownKey)
{
    if (!test::sharedDataAvailable())
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
    const QDir corpus(test::sharedDataPath(QStringLiteral("JSONTestSuite/test_parsing")));
    // Files with the prefix i_ are left out, because the suite leaves it to the parser whether to
    // accept them.
    const QStringList files = corpus.entryList({QStringLiteral("y_*"), QStringLiteral("n_*")}, QDir::Files);
    // Guards against an incomplete copy of the corpus, which would make the loop pass on too few
    // files.
    ASSERT_GT(files.size(), 200);
    // Tells a syntax error from a well-formed text of the wrong shape by the start of the
    // description, so this test depends on that wording.
    const auto isJsonError = [](const std::variant<FlarePreset, PresetDecodeError> &decoded) {
        const auto *error = std::get_if<PresetDecodeError>(&decoded);
        return error && error->description.startsWith(QLatin1String("The given data was not valid JSON"));
    };
    for (const QString &file : files) {
        const QByteArray bytes = test::readFile(corpus.filePath(file));
        const bool valid = file.startsWith(QLatin1String("y_"));
        // At top level a valid text that is not a preset fails for that reason, not as JSON.
        EXPECT_EQ(isJsonError(FlarePreset::decode(bytes)), !valid) << "top level: " << qPrintable(file);
        // Decoding ignores the value of an unknown key but must still check its syntax. With the
        // text [1,] the document ends in "futureKey":[1,]} and has to be refused, while any valid
        // text there leaves a readable preset.
        const QByteArray embedded = R"({"id":"a","name":"b","elements":[],"futureKey":)" + bytes + "}";
        const auto decoded = FlarePreset::decode(embedded);
        EXPECT_EQ(std::holds_alternative<FlarePreset>(decoded), valid) << "embedded: " << qPrintable(file);
    }
}

// Reading is strict about strings and numbers: a text either gives exactly the value JSON defines
// for it, or the whole document is refused. Nothing is repaired or replaced along the way.
TEST(PresetCodingTest, ReadsNamesAsWrittenOrNotAtAll)
{
    // What JSON allows reads exactly; what it does not is refused rather than rewritten.
    const struct {
        const char *name;     // the JSON text of the preset's name
        const char16_t *read; // nullptr: the document is refused
    } cases[] = {
        {R"("A\u0041B")", u"AAB"},
        {R"("\ud83d\ude00 \/ \" \\ \t")", u"\U0001F600 / \" \\ \t"},
        {R"("A\x41B")", nullptr},
        {R"("gl\ow")", nullptr},
        {R"("\a")", nullptr},
        {R"("\U0041")", nullptr},
        {"\"back\\\tslash\"", nullptr},
        {"\"raw\ttab\"", nullptr},
        {"\"raw\nnewline\"", nullptr},
        {R"("lone \ud800 high")", nullptr},
        {R"("lone \udc00 low")", nullptr},
        {R"("swapped \udc00\ud800")", nullptr},
        {"\"bad \xc3\x28 utf-8\"", nullptr},
        {"\"overlong \xc0\xaf\"", nullptr},
        {"\"surrogate \xed\xa0\x80 in utf-8\"", nullptr},
    };
    for (const auto &c : cases) {
        const QByteArray document = QByteArray(R"({"id":"a","elements":[],"name":)") + c.name + "}";
        const auto decoded = FlarePreset::decode(document);
        if (c.read) {
            ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded)) << c.name;
            EXPECT_EQ(std::get<FlarePreset>(decoded).name, QString::fromUtf16(c.read)) << c.name;
        } else {
            EXPECT_TRUE(std::holds_alternative<PresetDecodeError>(decoded)) << c.name;
        }
    }
    // A digit is required on both sides of a decimal point and after an exponent mark, and a
    // leading zero, a plus sign, hex digits and named values are refused. The texts are tried as
    // jitterSeed because it takes fractions, which chainCount would refuse for their value alone.
    const struct {
        const char *text;
        bool valid;
    } numbers[] = {
        {"2", true},   {"-0", true},    {"0.5", true},  {"2e3", true},       {"2E-3", true}, {"-1.5e+2", true},
        {"2.", false}, {".5", false},   {"-.5", false}, {"2.e3", false},     {"01", false},  {"+1", false},
        {"1e", false}, {"0x10", false}, {"NaN", false}, {"Infinity", false},
    };
    for (const auto &n : numbers) {
        const QByteArray document = QByteArray(R"({"id":"a","name":"b","elements":[],"jitterSeed":)") + n.text + "}";
        EXPECT_EQ(std::holds_alternative<FlarePreset>(FlarePreset::decode(document)), n.valid) << n.text;
    }
}

// Runs the preset_roundtrip program on a file. For a readable preset it must print the encoded
// document and exit with 0; otherwise it must exit with 1 and say something on standard error.
TEST(PresetCodingTest, RoundTripProbeWritesWhatTheStoreWrites)
{
    const QString probe = test::binPath(QStringLiteral("preset_roundtrip"));
    // The second input has its keys in another order, an unknown key and no schemaVersion, yet
    // must come out as the same bytes as the stored file. The last input is an empty file, which
    // is no JSON and so fails.
    struct Case {
        QByteArray input;
        int exitCode;
    } cases[] = {
        {test::readFile(test::dataPath(QStringLiteral("presets/real_sun_i.flare"))), 0},
        {R"({"elements":[{"kind":"glow","size":0.25,"imageName":"sunFlare09.jpg"},)"
         R"({"kind":"glow","size":2,"brightnessDriven":true,"imageName":"glowPurple.png","x":1}],)"
         R"("id":"realFlare01","name":"Real Sun I","category":"Sun","jitterSeed":0})", 0},
        {presetWithElement(R"("kind":"Glow")"), 1},
        {"", 1},
    };
    const QByteArray expected = test::readFile(test::dataPath(QStringLiteral("presets/real_sun_i.flare")));
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("in.json"));
        ASSERT_TRUE(test::writeFile(path, c.input));
        QProcess process;
        process.start(probe, {path});
        // This is also false when the program could not be started, so the exit code is read only
        // after a real run. Output that arrives in the meantime is buffered by QProcess and can be
        // read afterwards.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.input.constData();
        if (c.exitCode == 0)
            EXPECT_EQ(process.readAllStandardOutput(), expected);
        else
            EXPECT_FALSE(process.readAllStandardError().isEmpty());
    }
}
