#include "host/demo.h"

#include "host/demo_home.h"

namespace tamsel::host {

namespace {
constexpr const char* kDemoSample = "TAMSEL0000000001";
constexpr const char* kDemoSurvey = "TAMSEL0000000003";

void Say(std::ostream& out, const char* what) { out << "\n== " << what << '\n'; }
}  // namespace

void RunDemo(const HostOptions& options, std::ostream& out) {
    Say(out, "Demo home");
    MakeDemoHome(options.home, options.programFolder, out);
    out << "home " << options.home.string() << '\n';

    HostSession host(options, out);
    Say(out, "The add-in as the host sees it");
    host.Describe();
    host.State();

    Say(out, "A sample is selected");
    host.Select("SAMPLE", kDemoSample);
    host.State();

    Say(out, "The variant bar");
    host.Click("Image1");
    host.Click("SpeedButton2");
    host.Click("Image1");
    host.Click("SpeedButton5");
    host.State();
    host.Snapshot(options.home / "toolbar.png", 3);

    Say(out, "A survey is selected");
    host.Select("SURVEY", kDemoSurvey);
    host.State();

    Say(out, "Other tables");
    host.Select("SURVEY_EVENT", "TAMSEL0000000001");
    host.State();
}

}  // namespace tamsel::host
