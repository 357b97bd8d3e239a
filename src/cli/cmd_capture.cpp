// velloc-cli capture / devices: photographs from the camera (or the virtual document camera) without a
// window, by the same road as the live view; and the list of cameras with their modes and controls.
#include <linux/videodev2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "camera_catalog.h"
#include "camera_controls.h"
#include "capture_graph.h"
#include "capture_road.h"
#include "capture_settings.h"
#include "cli_command.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "photo_naming.h"
#include "program_files.h"
#include "virtual_scene.h"

namespace velloc::cli {
namespace {

// Reads the --count value as a whole decimal number from 1 to 100000. strtol must stop at the
// terminator, so "12x" is refused. "0" is refused too. A number too large for long saturates and
// falls over the upper bound. On refusal `out` keeps its old value.
bool ParseCount(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 1 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // `!(v >= 0)` also refuses NaN, because every comparison with NaN is false. "inf" fails the
    // 86400 bound.
    if (text.empty() || *end || !(v >= 0) || v > 86400) return false;
    out = v;
    return true;
}

// Parses the options, loads the configuration and starts the graph. Then it takes `count`
// photographs one after another on this thread, each through the whole capture road before the
// next.
int RunCapture(const std::vector<std::string>& args) {
    std::u16string configPath;
    std::string frameOut, mode;
    CameraChoice choice = CameraChoice::FromEnvironment();
    int count = 1;
    double interval = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option of this command takes a value, so an argument with nothing after it is
        // refused before it is matched. A stray word is only reported once it is found not to be
        // an option.
        if (i + 1 >= args.size()) return Fail("option " + a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--config") {
            configPath = FromUtf8(v);
        } else if (a == "--device") {
            const auto parsed = CameraChoice::Parse(v.c_str());
            // Parse can also give the automatic choice, which --device does not accept. Only an
            // index or the virtual camera gets through.
            if (!parsed || parsed->kind == CameraChoice::kAuto)
                return Fail("--device takes a number or \"virtual\"");
            choice = *parsed;
        } else if (a == "--count") {
            if (!ParseCount(v, count)) return Fail("--count takes a number from 1");
        } else if (a == "--interval") {
            if (!ParseSeconds(v, interval)) return Fail("--interval takes seconds (0 or more)");
        } else if (a == "--frame") {
            frameOut = v;
        } else if (a == "--mode") {
            mode = v;
        } else {
            return Fail("unexpected argument " + a);
        }
    }
    const std::u16string programFolder = ProgramFolder();
    // Without --config, the path is resolved from the program folder, as the other commands do.
    if (configPath.empty()) configPath = ResolveConfigPath(programFolder);
    ConfigFile config;
    if (!config.Load(configPath)) return Fail("cannot read the configuration file " + ToUtf8(configPath));

    CCaptureGraph::Options options;
    options.choice = choice;
    options.profile = CameraProfile::ReadIni(CameraProfile::DefaultPath());
    // --mode changes the profile's mode only in these options for this run. The profile file is
    // not written here.
    if (!mode.empty()) options.profile.mode = mode;
    options.programFolder = ToUtf8(programFolder);
    options.virtualPage = VirtualScene::PinnedPageFromEnvironment();
    CCaptureGraph graph;
    if (!graph.Initialise(options)) {
        const std::string why = graph.LastError();
        return Fail(choice.kind == CameraChoice::kIndex
                        ? "no camera " + std::to_string(choice.index)
                        : "no camera could be started" + (why.empty() ? "" : ": " + why));
    }
    // If no frame arrives within the wait, the camera counts as giving no picture, even though the
    // preview started.
    if (!graph.StartPreview() || !graph.WaitForFrame(15000)) {
        const std::string why = graph.LastError();
        return Fail("the camera " + graph.DeviceName() + " delivers no picture" +
                    (why.empty() ? "" : ": " + why));
    }

    NamingHooks hooks;
    hooks.documentsFolder = DocumentsFolder();
    hooks.rule = CollisionRule::kFreeName;  // nobody here can answer the question about a taken name
    // Lets the naming step save the running number to the same file the configuration was loaded
    // from. Its outcome comes back as `name.configSaved`.
    hooks.saveConfig = [&] { return config.Save(configPath); };
    const CaptureSettings settings = CaptureSettings::Read(config);
    // One temporary frame path serves every photograph of the run, so each road job writes over
    // the previous frame file.
    const std::string framePath = ToUtf8(TemporaryFramePath(config, programFolder, RuntimeFolder()));

    int failures = 0;
    uint64_t seen = 0;
    // Shots are timed from one fixed start so they do not drift. Shot n is due at start + n ×
    // interval, so with interval 2.5 shot 3 is due at 7.5 s however long each road took. A shot
    // already late is taken at once.
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(interval * n));
            // `seen` is the frame count at the previous shot. The wait's result is not checked, so
            // a stalled camera gives the old frame again unless the graph reports Failed.
            graph.WaitForFrame(5000, seen);  // a frame taken after the pause
        }
        if (graph.Failed()) return Fail("the camera stopped: " + graph.LastError());
        const auto frame = graph.LatestFrame();
        seen = graph.FrameCount();
        // The name is taken before the road runs. The running number is advanced (and saved) even
        // when writing this photograph later fails.
        const PhotoName name = NextPhotoPath(config, hooks);
        // A failed configuration save is only reported; the photograph is still taken under the
        // new name.
        if (!name.configSaved)
            std::fprintf(stderr, "velloc-cli: cannot save %s\n", ToUtf8(configPath).c_str());
        RoadJob job;
        job.path = ToUtf8(name.path);
        job.framePath = framePath;
        job.pictureFormat = ToUtf8(settings.pictureFormat);
        job.imageDirection = settings.imageDirection;
        job.straightenStep = settings.straightenStep;
        const RoadResult result = RunCaptureRoad(frame->View(), job);
        // The --frame file is rewritten on every shot, so after the run it holds the last frame.
        // It is written even when the road failed for that shot.
        if (!frameOut.empty() && !WriteFrameFile(frameOut, frame->View()))
            return Fail("cannot write the frame file " + frameOut);
        // Saved paths go to stdout and are flushed one by one, so a reader of a pipe sees each as
        // soon as it is on disk. Frame-file and write failures are counted and the run goes on. An
        // unknown format ends the run at once, since every later shot would fail the same way.
        switch (result.status) {
            case RoadResult::kSaved:
                std::printf("%s\n", job.path.c_str());
                std::fflush(stdout);
                break;
            case RoadResult::kGrabFailed:
                ++failures;
                std::fprintf(stderr, "velloc-cli: cannot write the frame file %s\n", framePath.c_str());
                break;
            case RoadResult::kUnknownFormat:
                return Fail("pictureFormat \"" + job.pictureFormat + "\" names no image format");
            default:
                ++failures;
                std::fprintf(stderr, "velloc-cli: cannot write %s%s\n", job.path.c_str(),
                             result.error.empty() ? "" : (": " + result.error).c_str());
                break;
        }
    }
    graph.TearDown();
    // The exit code is 1 when any photograph failed, even if others were saved.
    return failures ? 1 : 0;
}

// A whole rate prints as an integer ("30"). A fraction prints with two decimals, so 30000/1001
// gives "29.97".
std::string RateText(const RateFraction& r) {
    char text[32];
    if (r.den == 1)
        std::snprintf(text, sizeof text, "%d", r.num);
    else
        std::snprintf(text, sizeof text, "%.2f", r.Value());
    return text;
}

// Prints one line per mode, such as "    mode NAME @ 30, 29.97". The " @ " part is left out when
// the mode lists no rates.
void PrintModes(const std::vector<CameraMode>& modes) {
    for (const CameraMode& m : modes) {
        std::string rates;
        for (const RateFraction& r : m.rates)
            rates += (rates.empty() ? "" : ", ") + RateText(r);
        std::printf("    mode %s%s%s\n", m.Name().c_str(), rates.empty() ? "" : " @ ", rates.c_str());
    }
}

// A null pointer means the device's controls could not be opened. Otherwise a menu prints its
// entries as "{value text, ...}", a boolean prints as on/off, and any other control prints its
// minimum..maximum. A control marked inactive is labelled automatic.
void PrintControls(CameraControls* controls) {
    if (!controls) {
        std::printf("    controls: none reachable\n");
        return;
    }
    for (const CameraControl& c : controls->List()) {
        std::string range;
        if (c.type == CameraControl::kMenu) {
            for (const auto& [value, text] : c.menu)
                range += (range.empty() ? "" : ", ") + std::to_string(value) + " " + text;
            range = "{" + range + "}";
        } else if (c.type == CameraControl::kBoolean) {
            range = "on/off";
        } else {
            range = std::to_string(c.minimum) + ".." + std::to_string(c.maximum);
        }
        std::printf("    control %s %s = %d%s\n", c.name.c_str(), range.c_str(), c.value,
                    c.inactive ? " (automatic)" : "");
    }
}

// Lists every camera of the catalog with its index and device path. It marks the camera that would
// be tried first for the VELLOC_CAMERA choice, and those whose index is at or past
// DeviceTable::kMaxDevices. Then it describes the virtual camera the same way.
int RunDevices(const std::vector<std::string>& args) {
    if (!args.empty()) return Fail("usage: velloc-cli devices");
    CameraCatalog catalog;
    if (!catalog.Refresh()) return Fail("the camera framework cannot start");
    const DeviceTable table = catalog.Table();
    const CameraChoice choice = CameraChoice::FromEnvironment();
    const std::vector<int> order = DevicesToTry(table, choice);
    for (size_t i = 0; i < catalog.Cameras().size(); ++i) {
        const CameraInfo& c = catalog.Cameras()[i];
        // `order` is the try order DevicesToTry gives for the environment's choice. Only its first
        // entry is marked.
        const bool first = !order.empty() && order.front() == static_cast<int>(i);
        std::printf("%zu: %s%s%s%s\n", i, c.name.c_str(),
                    c.devicePath.empty() ? "" : (" (" + c.devicePath + ")").c_str(),
                    static_cast<int>(i) >= DeviceTable::kMaxDevices ? " [beyond the tenth: not used]" : "",
                    first ? " [tried first]" : "");
        PrintModes(c.modes);
        PrintControls(OpenV4l2Controls(c.devicePath).get());
    }
    // Tells whether the virtual camera would be used for this table and choice, and why: chosen
    // explicitly, or no camera found.
    const bool offered = UseVirtualCamera(table, choice);
    std::printf("virtual: %s%s\n", VirtualScene::kDisplayName,
                offered ? (choice.kind == CameraChoice::kVirtual ? " [chosen by VELLOC_CAMERA]"
                                                                 : " [used: no camera found]")
                        : " [offered only when no camera is found]");
    PrintModes(VirtualScene::Modes());
    // This scene is built here only so its controls can be listed through the same printer as a
    // real camera's.
    VirtualScene scene({}, -1);
    PrintControls(&scene);
    return 0;
}

// These static objects add both commands to the Registry when the program starts. The option lists
// let unknown options be refused before RunCapture or RunDevices runs.
const Registration captureReg{
    {"capture",
     "capture [--config FILE] [--device N|virtual] [--count N] [--interval S] [--frame OUT.bmp] [--mode "
     "NAME]\n"
     "                                         take photographs as the live view does (named by the\n"
     "                                         configuration, straightened, trimmed, saved); prints each\n"
     "                                         saved path; --frame also writes the grabbed frame",
     &RunCapture,
     {{"--config", true},
      {"--device", true},
      {"--count", true},
      {"--interval", true},
      {"--frame", true},
      {"--mode", true}}}};
const Registration devicesReg{
    {"devices",
     "devices                                list the cameras with their modes and controls",
     &RunDevices,
     {}}};

}  // namespace
}  // namespace velloc::cli
