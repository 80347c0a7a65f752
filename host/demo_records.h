// What the demo shows of the host database after a command: the rows the command wrote.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace tamsel::host {

class DemoRecords {
public:
    DemoRecords(const std::filesystem::path& home, std::ostream& out);
    void Sample(const std::string& sampleKey) const;          // reference, comment
    void SurveySamples(const std::string& surveyKey) const;   // reference of each sample
    void Altitudes(const std::string& sampleKey) const;       // its sample_data rows
    void AdminAreas(const std::string& sampleKey) const;      // its linked areas

private:
    void Print(const std::string& sql, const std::string& title) const;
    std::string connectionString_;
    std::ostream& out_;
};

}  // namespace tamsel::host
