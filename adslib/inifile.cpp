/*
 * Reads INI text into a flat map of lower-case "section/key" names to plain strings, which the
 * lookups then search. parse() finds each logical line with lineEnd(), passes the part after the
 * first unquoted '=' through unescaped(), and then through textOf() unless it was a list. Both
 * load() and parse() empty the map first, so files do not add up. A key that occurs twice keeps
 * its last value.
 */
#include "inifile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The cast matters for bytes above 0x7f: where char is signed they would reach tolower() as
// negative numbers, which it does not accept.
std::string lowered(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Writes one to three bytes, which is enough because unescaped() keeps codes within 16 bits: 0x41
// gives the byte 41, 0xe9 gives c3 a9.
void appendUtf8(std::string *out, uint32_t code)
{
    if (code < 0x80) {
        *out += char(code);
    } else if (code < 0x800) {
        *out += char(0xc0 | (code >> 6));
        *out += char(0x80 | (code & 0x3f));
    } else {
        *out += char(0xe0 | (code >> 12));
        *out += char(0x80 | ((code >> 6) & 0x3f));
        *out += char(0x80 | (code & 0x3f));
    }
}

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A digit too large for the base ends the number like any other character: '9' in base 8 gives
    // -1.
    return value < base ? value : -1;
}

// The character a backslash escape stands for, by its letter; 0 for none.
char escaped(char letter)
{
    switch (letter) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return letter;
    default: return 0;
    }
}

// One logical line from `from`: it ends at a line break or a ';' outside
// quotes; a backslash takes the next character (a line break too) with it.
// Sets *equals to the first '=' outside quotes, npos without one.
std::size_t lineEnd(const std::string &text, std::size_t from, std::size_t *equals)
{
    bool quoted = false;
    *equals = std::string::npos;
    std::size_t i = from;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            // May step past the end when the backslash is the last character; the loop then stops
            // and the text's size is returned. A break of two different characters, such as CR LF,
            // counts as one, so both are skipped.
            i += 2;
            if (i < text.size() && isLineBreak(text[i - 1]) && isLineBreak(text[i])
                && text[i] != text[i - 1])
                ++i;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (isLineBreak(c) || c == ';'))
            return i;
        else if (c == '=' && !quoted && *equals == std::string::npos)
            *equals = i;
        ++i;
    }
    return text.size();
}

// A value's text as QSettings reads it; *list when a ',' outside quotes split it.
std::string unescaped(const std::string &text, bool *list)
{
    std::string result;
    *list = false;
    bool inQuotes = false;
    bool quoted = false;       // the present item had quotes: its blanks are kept
    std::size_t keep = 0;      // trailing blanks before this come from escapes or quotes
    std::size_t i = 0;
    // Moving keep to the end of the result protects what is already there from chop(), which
    // strips only blanks added later.
    const auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        keep = result.size();
    };
    const auto chop = [&] {
        while (!quoted && result.size() > keep && isBlank(result.back()))
            result.pop_back();
    };
    skipBlanks();
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            if (++i >= text.size())
                break;
            const char letter = text[i++];
            // Letters that match no branch below vanish together with their backslash, as does an
            // 'x' without a hex digit after it.
            const int base = letter == 'x' ? 16 : (letter >= '0' && letter <= '7') ? 8 : 0;
            if (const char plain = escaped(letter)) {
                result += plain;
            } else if (base != 0 && (base == 8 || (i < text.size() && digitValue(text[i], 16) >= 0))) {
                uint32_t code = base == 8 ? uint32_t(letter - '0') : 0;
                // Takes as many digits as follow, keeping the low 16 bits. For \101 the code goes
                // 1, 8, 65, which is 'A'; \x41b is the single code 0x41b, not 'A' and a 'b'.
                for (int digit; i < text.size() && (digit = digitValue(text[i], base)) >= 0; ++i)
                    code = ((code * uint32_t(base)) + uint32_t(digit)) & 0xffff;
                appendUtf8(&result, code);
            } else if (isLineBreak(letter) && i < text.size() && isLineBreak(text[i])
                       && text[i] != letter) {
                ++i;
            }
            keep = result.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks after a closing quote are dropped, so "a" b reads as ab.
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            chop();
            *list = true;
            // Only the last item is left in the result; parse() ignores it because *list is set.
            result.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            // The search starts one further on because the present character is taken in any case:
            // it may be a ',' inside quotes, where a search from i would find it again and never
            // advance.
            const std::size_t end = text.find_first_of("\\\",", i + 1);
            result.append(text, i, (end == std::string::npos ? text.size() : end) - i);
            i = end == std::string::npos ? text.size() : end;
        }
    }
    chop();
    return result;
}

// QSettings keeps "@Type(...)" values for types of its own; of those only a
// byte array is text. "@@" stands for a leading '@'.
std::string textOf(const std::string &value)
{
    if (value.size() < 2 || value[0] != '@')
        return value;
    if (value[1] == '@')
        return value.substr(1);
    static const char *const types[] = {"ByteArray", "String", "StringList", "Variant", "Invalid",
                                        "DateTime",  "Rect",   "Size",       "Point"};
    if (value.back() != ')')
        return value;
    // The '(' in the prefix keeps "@String(" from matching "@StringList(...)". "@ByteArray(abc)"
    // yields abc, the other listed types yield an empty string, and an unlisted name is returned
    // unchanged.
    for (const char *type : types) {
        const std::string prefix = std::string("@") + type + "(";
        if (value.compare(0, prefix.size(), prefix) == 0)
            return std::string(type) == "ByteArray"
                ? value.substr(prefix.size(), value.size() - prefix.size() - 1)
                : std::string();
    }
    return value;
}

}

bool IniFile::load(const std::string &path)
{
    // Emptied before the open, so a failed load does not leave the values of an earlier file.
    m_values.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream text;
    text << file.rdbuf();
    parse(text.str());
    return true;
}

void IniFile::parse(const std::string &text)
{
    m_values.clear();
    std::string section;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isBlank(c) || isLineBreak(c) || c == '\f' || c == '\v') {
            ++at;
            continue;
        }
        if (c == ';') {
            // A comment runs to the line break whatever it holds; unlike in lineEnd(), a backslash
            // does not continue it.
            while (at < text.size() && !isLineBreak(text[at]))
                ++at;
            continue;
        }
        std::size_t equals = 0;
        const std::size_t end = lineEnd(text, at, &equals);
        const std::string line = text.substr(at, end - at);
        if (c == '[') {
            const std::size_t close = line.find(']');
            // "[net]" gives net; without a ']' the rest of the line is the name.
            section = trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // Keys of [General] are QSettings's keys without a section.
            if (lowered(section) == "general")
                section.clear();
        } else if (equals != std::string::npos) {
            bool list = false;
            const std::string value = unescaped(text.substr(equals + 1, end - equals - 1), &list);
            // equals is a position in the whole text, not in line. Keys are trimmed but not
            // unescaped, and a list is stored as an empty string, so contains() is still true for
            // it.
            m_values[keyOf(section, trimmed(text.substr(at, equals - at)))] = list ? std::string() : textOf(value);
        }
        // Stops on the terminator itself: the next round skips a line break, or treats a ';' as
        // the start of a comment.
        at = end;
    }
}

bool IniFile::contains(const std::string &section, const std::string &key) const
{
    return m_values.count(keyOf(section, key)) > 0;
}

std::string IniFile::value(const std::string &section, const std::string &key) const
{
    const auto found = m_values.find(keyOf(section, key));
    return found == m_values.end() ? std::string() : found->second;
}

std::string IniFile::keyOf(const std::string &section, const std::string &key)
{
    // Without a section the name starts with the slash, as in "/port", so [General] keys are found
    // with an empty section.
    return lowered(section) + '/' + lowered(key);
}

bool IniFile::number(const std::string &section, const std::string &key, long minimum, long maximum,
                     long *result) const
{
    const std::string text = value(section, key);
    // strtol() would itself skip leading blanks and take a sign, so the first character must be a
    // digit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    // strtol() reports overflow through errno but does not reset it on success, so an old error
    // would reject a good number. The test of *end refuses trailing text such as "12a".
    errno = 0;
    char *end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    *result = parsed;
    return true;
}
