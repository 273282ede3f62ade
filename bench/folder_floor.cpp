// The floor of a start on a large maps folder, for `bench/run.sh`: a process that reads the
// folder, keeps its plain "*.map" files and sorts them with the program's own name order, the
// work any list of that folder has to do, and prints the microseconds since its launch
// (since_launch.h) and how many it kept.
//
//   folder_floor FOLDER
#include "folders/NameOrder.h"
#include "since_launch.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    DIR* dir = opendir(argv[1]);
    if (!dir)
        return 1;
    std::vector<tessark::platform::ListedFile> files;
    while (const dirent* entry = readdir(dir)) {
        const std::size_t n = std::strlen(entry->d_name);
        if (entry->d_name[0] != '.' && entry->d_type == DT_REG && n > 4
            && strcasecmp(entry->d_name + n - 4, ".map") == 0)
            files.push_back(tessark::platform::listedFile(QByteArray(entry->d_name, qsizetype(n))));
    }
    closedir(dir);
    files = tessark::platform::sortedForList(std::move(files));
    std::printf("%lld %zu\n", microsecondsSinceLaunch(), files.size());
    return 0;
}
