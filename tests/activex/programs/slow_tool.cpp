// A console tool that takes its time, as a GDAL tool on a large raster does: waits the given
// milliseconds, then prints one line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const unsigned long wait = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    Sleep(wait);
    std::printf("waited %lu ms\n", wait);
    return 0;
}
