/*
 * Reads one line byte by byte from standard input, switching the terminal's echo off around the
 * reading when asked.
 */
#include "secretline.h"

#include <algorithm>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

SecretLine::Read SecretLine::read(const char *prompt, int maxLength, std::string *line, Echo echo)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved {};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        // saved is filled only under this condition, so the restore below must keep the same one.
        if (echo == Echo::Off) {
            tcgetattr(STDIN_FILENO, &saved);
            termios silent = saved;
            silent.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &silent);
        }
    }
    line->clear();
    bool any = false;
    bool tooLong = false;
    int c;
    // Surplus bytes are dropped but still read: with maxLength 4, "abcde" sets tooLong and leaves
    // nothing behind for the next read.
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (int(line->size()) < maxLength)
            line->push_back(char(c));
        else
            tooLong = true;
    }
    if (terminal && echo == Echo::Off) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter typed was not echoed either, so the cursor is moved on here.
        std::fputc('\n', stderr);
    }
    if (tooLong)
        wipe(line);
    // End means not a single byte came; an empty line is Ok with an empty string.
    return tooLong ? Read::TooLong : any ? Read::Ok : Read::End;
}

void SecretLine::wipe(std::string *line)
{
    std::fill(line->begin(), line->end(), '\0');
}
