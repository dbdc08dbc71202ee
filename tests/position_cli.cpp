// SPDX-License-Identifier: MIT
// The position file from another process: "PATH X Y" writes it, so a test can try that as a user
// who may not write there; "--read PATH TIMES" reads it over and over, so a test can race it
// against a file that keeps changing type: it prints "read N" after every 1,000 reads and at the
// end how many reads found a position; "--where PROGRAM_FOLDER STATE_FOLDER" prints where the
// file is kept, as this user.
#include "position.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0) {
        int found = 0;
        const int times = std::atoi(argv[3]);
        for (int i = 1; i <= times; ++i) {
            found += position::read(QString::fromUtf8(argv[2])).has_value();
            if (i % 1000 == 0) {
                std::printf("read %d\n", i);
                std::fflush(stdout);
            }
        }
        std::printf("found %d\n", found);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--where") == 0) {
        std::printf("%s\n", qPrintable(position::file_path(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]))));
        return 0;
    }
    if (argc != 4)
        return 2;
    return position::write(QString::fromUtf8(argv[1]), QPoint(std::atoi(argv[2]), std::atoi(argv[3]))) ? 0
                                                                                                       : 1;
}
