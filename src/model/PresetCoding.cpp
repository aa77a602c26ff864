// The preset document: a JSON object written compactly (a key only when its value differs
// from the default the reader restores) in a fixed pretty-printed layout with sorted keys,
// and read strictly (a wrong type anywhere fails the whole document).

#include "model/FlarePreset.h"
#include "model/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace vantrel {

namespace {

// ---------------------------------------------------------------------------------------
// Writing

// A small JSON value tree; objects are std::map so keys come out sorted by byte order,
// which for the ASCII keys of this format is plain alphabetical order.
struct JsonOut {
    // The type decides which one of the fields below the writer reads; the others keep their
    // defaults. A plain JsonOut is an empty object, ready for members to be added.
    enum class Type { number, integer, boolean, string, array, object } type = Type::object;
    double number = 0;
    std::int64_t integer = 0;
    bool boolean = false;
    QString string;
    std::vector<JsonOut> items;
    std::map<std::string, JsonOut> members;

    static JsonOut num(double v) { JsonOut j; j.type = Type::number; j.number = v; return j; }
    static JsonOut integ(std::int64_t v) { JsonOut j; j.type = Type::integer; j.integer = v; return j; }
    static JsonOut boolean_(bool v) { JsonOut j; j.type = Type::boolean; j.boolean = v; return j; }
    static JsonOut str(const QString &v) { JsonOut j; j.type = Type::string; j.string = v; return j; }
    static JsonOut array() { JsonOut j; j.type = Type::array; return j; }
};

// Works on UTF-8 bytes. Those of a non-ASCII character are all 0x80 or above, so they match no
// case and go out unescaped.
void writeString(QByteArray &out, const QString &text)
{
    static const char *const kHex = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
        // character in the test below; the unsigned copy prevents that.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // Control characters without a short form get four hex digits, the first two always
            // 00: byte 0x1F ends in 1f.
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

bool writeNumber(QByteArray &out, double value)
{
    // JSON has no text for NaN or infinity. The false travels up through each writeValue to
    // encode, which then returns no document at all.
    if (!std::isfinite(value))
        return false;
    // Shortest text that reads back to the same double; whole values have no fraction.
    char buffer[64];
    // The shortest form of a double needs at most 24 characters, so the buffer is ample. Plain or
    // exponent notation is used, whichever is shorter: 0.5 stays 0.5, while 100000 becomes 1e+05.
    // The locale plays no part.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
    return true;
}

void indent(QByteArray &out, int level)
{
    out.append(QByteArray(level * 2, ' '));
}

// Calls itself for nested values. The caller has already indented the line or written the key, so
// the value starts right where the output ends; `level` sets only the closing bracket's indent,
// and children go one level deeper. On false, `out` holds a half-written text that must be thrown
// away.
bool writeValue(QByteArray &out, const JsonOut &value, int level)
{
    switch (value.type) {
    case JsonOut::Type::number:
        return writeNumber(out, value.number);
    case JsonOut::Type::integer:
        out += QByteArray::number(static_cast<qlonglong>(value.integer));
        return true;
    case JsonOut::Type::boolean:
        out += value.boolean ? "true" : "false";
        return true;
    case JsonOut::Type::string:
        writeString(out, value.string);
        return true;
    case JsonOut::Type::array: {
        out += "[\n";
        bool first = true;
        for (const JsonOut &item : value.items) {
            // The comma goes before each item but the first, so none trails after the last. An
            // empty array comes out as the two brackets with an empty line between them.
            if (!first)
                out += ",\n";
            first = false;
            indent(out, level + 1);
            if (!writeValue(out, item, level + 1))
                return false;
        }
        out += '\n';
        indent(out, level);
        out += ']';
        return true;
    }
    case JsonOut::Type::object: {
        out += "{\n";
        bool first = true;
        for (const auto &[key, member] : value.members) {
            if (!first)
                out += ",\n";
            first = false;
            indent(out, level + 1);
            writeString(out, QString::fromStdString(key));
            out += " : ";
            if (!writeValue(out, member, level + 1))
                return false;
        }
        out += '\n';
        indent(out, level);
        out += '}';
        return true;
    }
    }
    return false;
}

// The counterpart of decodeElement: whatever is left out here must be restored there to the same
// value, so a default changed on one side only would alter presets that are saved and read again.
JsonOut encodeElement(const FlareElement &element)
{
    JsonOut object;
    auto &m = object.members;
    m["kind"] = JsonOut::str(FlareElement::codingName(element.kind));
    const RGBA &c = element.color;
    // Nearly white (every component above 0.999) is left out and reads back as white; a NaN
    // component fails the comparison, so the colour is written (and the write then fails).
    if (!(c.r > 0.999 && c.g > 0.999 && c.b > 0.999 && c.a > 0.999)) {
        JsonOut color;
        color.members["r"] = JsonOut::num(c.r);
        color.members["g"] = JsonOut::num(c.g);
        color.members["b"] = JsonOut::num(c.b);
        color.members["a"] = JsonOut::num(c.a);
        m["color"] = color;
    }
    for (const FlareElement::RealField &field : FlareElement::realFields()) {
        const double value = element.*field.member;
        // Compared exactly, so the smallest difference from the default is kept. A NaN is put in
        // the tree on purpose: the write then fails, where leaving it out would quietly read back
        // as the default.
        if (value != field.fileDefault || std::isnan(value))
            m[field.codingKey] = JsonOut::num(value);
    }
    // Tests whether a count is set, not its value: a count of 0 is written, and only an unset one
    // is left out.
    if (element.chainCount)
        m["chainCount"] = JsonOut::integ(*element.chainCount);
    if (element.brightnessDriven)
        m["brightnessDriven"] = JsonOut::boolean_(true);
    if (element.imageName)
        m["imageName"] = JsonOut::str(*element.imageName);
    return object;
}

// ---------------------------------------------------------------------------------------
// Reading

struct DecodeFailure {
    // Carries the error from any depth of the reading functions to the one catch in
    // FlarePreset::decode, so they can return plain values instead of passing errors along.
    PresetDecodeError error;
};

// Never returns, which is why a caller such as toInteger can end with it and needs no value to
// return afterwards.
[[noreturn]] void fail(const QString &path, const QString &description)
{
    throw DecodeFailure{{description, path}};
}

// Builds the place named in an error. At the top level the path is empty and the key stands alone;
// deeper, "elements[2]" and "color" give "elements[2].color".
QString join(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// An explicit null counts the same as a missing key: an optional value then takes its default, and
// a required one fails.
bool isAbsent(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it == object.constEnd() || it->isNull();
}

// Here `path` is that of the object holding the key, while toReal, toText and the like expect the
// path of the value itself. Callers therefore join the key on for those, but not for this.
QJsonValue required(const QJsonObject &object, const QString &key, const QString &path)
{
    if (isAbsent(object, key))
        fail(join(path, key), QStringLiteral("No value associated with key '%1'").arg(key));
    return object.value(key);
}

double toReal(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        fail(path, QStringLiteral("Expected a number"));
    return value.toDouble();
}

// The fallback stands in only for a missing or null value. One of the wrong type, such as a number
// in quotes, still fails the document.
double realOr(const QJsonObject &object, const QString &key, double fallback, const QString &path)
{
    return isAbsent(object, key) ? fallback : toReal(object.value(key), join(path, key));
}

QString toText(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        fail(path, QStringLiteral("Expected a string"));
    return value.toString();
}

// A text a person names something with: a name, a category, an image name.
QString toName(const QJsonValue &value, const QString &path)
{
    QString text = toText(value, path);
    // The size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    if (text.size() > FlarePreset::kMaxDecodedTextLength)
        fail(path, QStringLiteral("Expected at most %1 characters").arg(FlarePreset::kMaxDecodedTextLength));
    return text;
}

std::int64_t toInteger(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        fail(path, QStringLiteral("Expected a number"));
    // Qt keeps numbers written as integers that fit 64 bits exactly; others come as doubles.
    const QVariant variant = value.toVariant();
    // Taken before any trip through double, which would round integers beyond 2^53:
    // 9007199254740993 would become 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    // A whole value in another notation is accepted too: 3.0 gives 3, while 2.5 fails. The range
    // has to be tested before the cast, since converting a double that does not fit is undefined
    // behaviour; 2^63 itself is one too large, hence the strict upper bound.
    const double d = value.toDouble();
    // [-2^63, 2^63): both bounds are exact doubles.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return static_cast<std::int64_t>(d);
    fail(path, QStringLiteral("Number %1 is not representable as a 64-bit integer").arg(d));
}

// A colour may be missing from an element, but one that is there needs all four components. Their
// values are taken as they are, without clamping.
RGBA decodeColor(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        fail(path, QStringLiteral("Expected an object"));
    const QJsonObject object = value.toObject();
    RGBA c;
    c.r = toReal(required(object, QStringLiteral("r"), path), join(path, QStringLiteral("r")));
    c.g = toReal(required(object, QStringLiteral("g"), path), join(path, QStringLiteral("g")));
    c.b = toReal(required(object, QStringLiteral("b"), path), join(path, QStringLiteral("b")));
    c.a = toReal(required(object, QStringLiteral("a"), path), join(path, QStringLiteral("a")));
    return c;
}

FlareElement decodeElement(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        fail(path, QStringLiteral("Expected an object"));
    const QJsonObject o = value.toObject();
    const QString kindPath = join(path, QStringLiteral("kind"));
    // The kind is read first because the defaults for the rest of the element are looked up by it.
    const QString kindText = toText(required(o, QStringLiteral("kind"), path), kindPath);
    const auto kind = FlareElement::kindFromCodingName(kindText);
    if (!kind)
        fail(kindPath, QStringLiteral("Unknown flare element kind '%1'").arg(kindText));

    FlareElement e = FlareElement::fileDefaults(*kind);
    if (!isAbsent(o, QStringLiteral("color")))
        e.color = decodeColor(o.value(QStringLiteral("color")), join(path, QStringLiteral("color")));
    // Sets each real field, present in the file or not, from the same fileDefault that
    // encodeElement compares with. That shared value is what makes leaving a field out lossless.
    for (const FlareElement::RealField &field : FlareElement::realFields())
        e.*field.member = realOr(o, QString::fromLatin1(field.codingKey), field.fileDefault, path);
    if (!isAbsent(o, QStringLiteral("chainCount")))
        e.chainCount = toInteger(o.value(QStringLiteral("chainCount")), join(path, QStringLiteral("chainCount")));
    if (!isAbsent(o, QStringLiteral("brightnessDriven"))) {
        const QJsonValue b = o.value(QStringLiteral("brightnessDriven"));
        if (!b.isBool())
            fail(join(path, QStringLiteral("brightnessDriven")), QStringLiteral("Expected a boolean"));
        e.brightnessDriven = b.toBool();
    }
    if (!isAbsent(o, QStringLiteral("imageName")))
        e.imageName = toName(o.value(QStringLiteral("imageName")), join(path, QStringLiteral("imageName")));
    return e;
}

} // namespace

// Builds the whole tree first and then writes it in one go. The result is empty when any number in
// the preset is not finite, so a caller has to check it before saving.
std::optional<QByteArray> FlarePreset::encode() const
{
    JsonOut root;
    root.members["schemaVersion"] = JsonOut::integ(1);
    root.members["id"] = JsonOut::str(id);
    root.members["name"] = JsonOut::str(name);
    JsonOut list = JsonOut::array();
    list.items.reserve(static_cast<std::size_t>(elements.size()));
    for (const FlareElement &element : elements)
        list.items.push_back(encodeElement(element));
    root.members["elements"] = std::move(list);
    // The zero here and the category name below are the fallbacks decode uses for a missing key,
    // and each pair has to stay equal.
    if (jitterSeed != 0 || std::isnan(jitterSeed))
        root.members["jitterSeed"] = JsonOut::num(jitterSeed);
    if (category != QLatin1StringView("Sci-Fi"))
        root.members["category"] = JsonOut::str(category);

    QByteArray out;
    if (!writeValue(out, root, 0))
        return std::nullopt;
    return out;
}

namespace {

// A preset holds one object per element, one per colour and itself; unknown keys may add a
// few. Qt's parser takes seconds and hundreds of megabytes for the million objects a 16 MiB
// file can hold, so they are counted first, in a pass that allocates nothing.
constexpr qsizetype kMaxDecodedObjects = 1 + 2 * FlarePreset::kMaxDecodedElements + 1024;

// The number of objects in a valid JSON text: its "{" outside strings.
qsizetype objectCount(QByteArrayView text)
{
    // Follows strings so that braces inside them are not counted: {"a":"{"} has one object. After
    // a backslash the next character is skipped, so an escaped quote does not end the string. No
    // check is made for broken text, so the caller validates first.
    qsizetype count = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++count;
        }
    }
    return count;
}

} // namespace

// The order of the steps matters: objectCount relies on valid JSON, and Qt's parser should only
// see a text whose object count is bounded. Only then are the values read, and the first failure
// ends the reading, so the caller gets either a complete preset or one error, never a partial
// preset.
std::variant<FlarePreset, PresetDecodeError> FlarePreset::decode(QByteArrayView document)
{
    if (!StrictJson::isValid(document))
        return PresetDecodeError{QStringLiteral("The given data was not valid JSON"), {}};
    // A coarse limit that leaves room for colours and unknown keys; the exact limit on elements is
    // applied to the parsed array below.
    if (objectCount(document) > kMaxDecodedObjects)
        return PresetDecodeError{QStringLiteral("Expected at most %1 elements").arg(kMaxDecodedElements),
                                 QStringLiteral("elements")};
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document.toByteArray(), &parseError);
    // Qt's parser takes only an object or an array at top level; a lone value is valid JSON
    // but no preset either.
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return PresetDecodeError{QStringLiteral("Expected an object"), {}};
    const QJsonObject o = json.object();
    try {
        FlarePreset preset;
        preset.id = toText(required(o, QStringLiteral("id"), {}), QStringLiteral("id"));
        preset.name = toName(required(o, QStringLiteral("name"), {}), QStringLiteral("name"));
        const QJsonValue list = required(o, QStringLiteral("elements"), {});
        if (!list.isArray())
            fail(QStringLiteral("elements"), QStringLiteral("Expected an array"));
        const QJsonArray array = list.toArray();
        // Tested before memory is reserved and before any element is decoded, so an overlong list
        // costs nothing more.
        if (array.size() > kMaxDecodedElements)
            fail(QStringLiteral("elements"), QStringLiteral("Expected at most %1 elements").arg(kMaxDecodedElements));
        preset.elements.reserve(array.size());
        // Keeps the file's order. The index in the path counts from 0, so an unknown kind in the
        // third element is reported at "elements[2].kind".
        for (qsizetype i = 0; i < array.size(); ++i)
            preset.elements.append(decodeElement(array.at(i), QStringLiteral("elements[%1]").arg(i)));
        preset.jitterSeed = realOr(o, QStringLiteral("jitterSeed"), 0, {});
        preset.category = isAbsent(o, QStringLiteral("category"))
                              ? QStringLiteral("Sci-Fi")
                              : toName(o.value(QStringLiteral("category")), QStringLiteral("category"));
        return preset;
    } catch (const DecodeFailure &failure) {
        return failure.error;
    }
}

} // namespace vantrel
