// Writes the manual page at build time, so it always matches the program's --help.
#include "man_page.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pilo-manpage OUTPUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << pilo::desktop::manPage(PILO_VERSION);
    out.close();
    if (!out) {
        std::fprintf(stderr, "pilo-manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
