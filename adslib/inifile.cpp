#include "inifile.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}

bool IniFile::load(const std::string &path)
{
    m_values.clear();
    std::ifstream file(path);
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
    std::istringstream lines(text);
    std::string line;
    std::string section;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string::npos)
                section = trimmed(line.substr(1, close - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        m_values[keyOf(section, trimmed(line.substr(0, equals)))] = value;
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
    return lowered(section) + '/' + lowered(key);
}
