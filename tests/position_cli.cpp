// Writes the position file, so a test can try it as a user who may not write there.
#include "position/position.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    return position::write(QString::fromUtf8(argv[1]), QPoint(std::atoi(argv[2]), std::atoi(argv[3]))) ? 0
                                                                                                       : 1;
}
