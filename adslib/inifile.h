#ifndef INIFILE_H
#define INIFILE_H

#include <map>
#include <string>

// A tiny INI reader: "[section]" lines and "key = value" lines; lines
// starting with ';' or '#' are comments. Section and key names compare
// case-insensitively; surrounding blanks and double quotes are dropped.
class IniFile
{
public:
    // False when the file cannot be opened; the file is then empty.
    bool load(const std::string &path);
    void parse(const std::string &text);

    bool contains(const std::string &section, const std::string &key) const;
    std::string value(const std::string &section, const std::string &key) const;

private:
    static std::string keyOf(const std::string &section, const std::string &key);

    std::map<std::string, std::string> m_values; // "section/key" in lower case -> value
};

#endif
