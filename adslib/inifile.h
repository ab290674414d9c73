#ifndef INIFILE_H
#define INIFILE_H

#include <map>
#include <string>

// Reads an INI file by the rules Qt's QSettings (IniFormat) reads the other
// files of the installation with, so one dialect serves them all, while this
// library stays free of Qt: "[section]" lines and "key = value" lines; a ';'
// starts a comment anywhere outside double quotes; quotes keep blanks, ';'
// and ','; backslash escapes (\" \\ \n \t \x41 \101, and a backslash at the
// end of a line continues it); a ',' outside quotes makes a list, which is
// no single value and so reads as empty. Unlike QSettings, section and key
// names compare case-insensitively. Values are ASCII: other bytes are kept
// as they stand.
class IniFile
{
public:
    // False when the file cannot be opened; the file is then empty.
    bool load(const std::string &path);
    void parse(const std::string &text);

    bool contains(const std::string &section, const std::string &key) const;
    std::string value(const std::string &section, const std::string &key) const;
    // The value as a decimal number within [minimum, maximum]: digits only,
    // no sign or blank; false (and *result untouched) otherwise.
    bool number(const std::string &section, const std::string &key, long minimum, long maximum,
                long *result) const;

private:
    static std::string keyOf(const std::string &section, const std::string &key);

    std::map<std::string, std::string> m_values; // "section/key" in lower case -> value
};

#endif
