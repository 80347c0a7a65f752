#include "host/demo.h"

#include "host/container_steps.h"

#include "host/demo_home.h"
#include "host/demo_records.h"

namespace tamsel::host {

namespace {
// A sample with a plain comment and the old reference "17", in the demo survey 1.
constexpr const char* kDemoSample = "TAMSEL0000000001";
// A sample in the Swabian Jura with an RTF comment, not linked to any area.
constexpr const char* kDemoSampleWithoutAreas = "TAMSEL0000000004";
// A survey of two samples: one with a QQQ reference, one with a non-grid reference.
constexpr const char* kDemoSurvey = "TAMSEL0000000003";

void Say(std::ostream& out, const char* what) { out << "\n== " << what << '\n'; }

// The host's Observations screen with the toolbar on it.
void RunHostDemo(const HostOptions& options, std::ostream& out) {
    HostSession host(options, out);
    const DemoRecords records(options.home, out);

    Say(out, "The add-in as the host sees it");
    host.Describe();
    host.State();

    Say(out, "A sample is selected");
    host.Select("SAMPLE", kDemoSample);
    host.State();

    Say(out, "Recording sheet, first variant (the first click may only make the report folder)");
    host.Click("Image1");
    host.Click("SpeedButton2");
    host.Click("SpeedButton1");
    host.Click("SpeedButton1");
    // Both variants get the same file name: keep the first beside the second.
    if (const std::filesystem::path first = host.LastOpened(); !first.empty()) {
        const auto kept = first.parent_path() / (first.stem().string() + "_Variante0.html");
        std::filesystem::copy_file(first, kept, std::filesystem::copy_options::overwrite_existing);
        out << "kept the first variant as " << kept.string() << '\n';
    }

    Say(out, "Recording sheet, second variant");
    host.Click("Image1");
    host.Click("SpeedButton3");
    host.Click("SpeedButton1");
    host.State();
    host.Snapshot(options.home / "toolbar.png", 3);

    Say(out, "Grid reference of the sample");
    records.Sample(kDemoSample);
    host.Click("SpeedButton4");
    records.Sample(kDemoSample);

    Say(out, "Altitude of the sample (an existing altitude is overwritten)");
    records.Altitudes(kDemoSample);
    host.QueueAnswer(port::DialogAnswer::Yes);
    host.Click("SpeedButton6");
    records.Altitudes(kDemoSample);

    Say(out, "Administrative areas of a sample not linked yet");
    host.Select("SAMPLE", kDemoSampleWithoutAreas);
    records.AdminAreas(kDemoSampleWithoutAreas);
    host.Click("SpeedButton7");
    records.AdminAreas(kDemoSampleWithoutAreas);

    Say(out, "Grid references of a whole survey");
    host.Select("SURVEY", kDemoSurvey);
    host.State();
    records.SurveySamples(kDemoSurvey);
    host.QueueAnswer(port::DialogAnswer::Yes);
    host.Click("SpeedButton4");
    records.SurveySamples(kDemoSurvey);

    Say(out, "Other tables switch the buttons off");
    host.Select("SURVEY_EVENT", "TAMSEL0000000001");
    host.State();
}

}  // namespace

void RunDemo(const HostOptions& options, std::ostream& out) {
    Say(out, "Demo home");
    MakeDemoHome(options.home, options.programFolder, out);
    out << "home " << options.home.string() << '\n';

    RunHostDemo(options, out);

    Say(out, "The control in any ActiveX container: registered, created by its ProgID, unregistered");
    for (const std::vector<std::string>& step : {std::vector<std::string>{"register"}, {"property", "Caption"},
                                                {"property", "Visible", "1"}, {"unregister"}})
        RunContainerStep(options, step, out);
}


}  // namespace tamsel::host
