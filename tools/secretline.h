#ifndef SECRETLINE_H
#define SECRETLINE_H

#include <string>

// One line typed at the terminal, or read from standard input when that is
// not a terminal (scripts, tests). On a terminal the prompt goes to stderr
// and, for a secret, nothing is echoed.
namespace SecretLine {

enum class Read { Ok, End, TooLong };

enum class Echo { Off, On };

// A line longer than maxLength is read to its end, wiped and refused.
Read read(const char *prompt, int maxLength, std::string *line, Echo echo = Echo::Off);
// Wipes a buffer that held a secret.
void wipe(std::string *line);

}

#endif
