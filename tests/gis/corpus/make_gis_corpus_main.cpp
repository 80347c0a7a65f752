// make_gis_corpus FOLDER: the GIS corpus for the Windows suite under Wine, made on Linux.
#include "tests/gis/corpus/gis_corpus.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_gis_corpus FOLDER\n";
        return 2;
    }
    try {
        tamsel::corpus::MakeCorpus(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "make_gis_corpus: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
