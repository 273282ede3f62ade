#include "ScriptRunner.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr,
            "usage: vantrel-console FILE\n"
            "Runs a Vantrel script line by line, as the Windows console runs a batch file.\n");
        return 2;
    }
    return tessark::console::runScriptFile(argv[1]);
}
