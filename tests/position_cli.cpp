// The position file from another process: "PATH X Y" writes it, so a test can try that as a user
// who may not write there; "--read PATH TIMES" reads it over and over and prints how many reads
// found a position, so a test can race it against a file that keeps changing type.
#include "position.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0) {
        int found = 0;
        for (int i = std::atoi(argv[3]); i > 0; --i)
            found += position::read(QString::fromUtf8(argv[2])).has_value();
        std::printf("%d\n", found);
        return 0;
    }
    if (argc != 4)
        return 2;
    return position::write(QString::fromUtf8(argv[1]), QPoint(std::atoi(argv[2]), std::atoi(argv[3]))) ? 0
                                                                                                       : 1;
}
