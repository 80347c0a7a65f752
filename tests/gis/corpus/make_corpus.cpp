// Makes the corpus with GDAL's own tools (Linux).
#include "host/gisdata/gdal_tools.h"
#include "tests/gis/corpus/gis_corpus.h"

#include <fstream>
#include <stdexcept>

namespace tamsel::corpus {
namespace {
namespace fs = std::filesystem;

// A step argument starting with "@" names a file inside the corpus folder, so "@dem.tif" becomes
// folder/dem.tif. Any other argument, such as a tool option or a value, passes through unchanged.
std::string InFolder(const fs::path& folder, const std::string& argument) {
    return argument.starts_with("@") ? (folder / argument.substr(1)).string() : argument;
}

// The file is truncated and the text written as raw bytes. The stream is checked after writing, so
// a failed open or a failed write throws instead of leaving the step undone.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// The first entry of a step picks the action, and any name other than write, cut or delete is run
// as a GDAL tool with every argument. Steps run in order, so a later step can cut or delete a file
// an earlier one made. A step that is too short throws through at().
void Run(const fs::path& folder, const Steps& steps) {
    for (const auto& step : steps) {
        if (step.at(0) == "write") {
            WriteText(InFolder(folder, step.at(1)), step.at(2));
        } else if (step.at(0) == "cut") {
            fs::resize_file(InFolder(folder, step.at(1)), std::stoul(step.at(2)));
        } else if (step.at(0) == "delete") {
            fs::remove(InFolder(folder, step.at(1)));
        } else {
            std::vector<std::string> arguments;
            for (const std::string& argument : step)
                arguments.push_back(InFolder(folder, argument));
            gisdata::RunGdalTool(arguments);
        }
    }
}

}  // namespace

// Everything under the folder is removed first, so each run starts from an empty corpus. All
// raster cases run before the shapefile cases.
void MakeCorpus(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const RasterCase& raster : Rasters())
        Run(folder, raster.make);
    for (const ShapefileCase& shapefile : Shapefiles())
        Run(folder, shapefile.make);
}

}  // namespace tamsel::corpus
