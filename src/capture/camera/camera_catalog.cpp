/*
 * Lists the cameras found by a GStreamer device monitor and turns each device's caps into modes
 * with frame rates. Refresh first clears the previous list, releasing each device reference, then
 * fills the list again and sorts it by the number of its device node. Table passes the display
 * names on in that order, with an empty name given as no name. ModesFromCaps merges caps
 * structures that give the same mode name by uniting their rates.
 */
#include "camera_catalog.h"

#include <algorithm>
#include <climits>

#include "gst_support.h"

namespace velloc {
namespace {

// Drops non-positive parts and skips a fraction already present, so the rates keep the order in
// which they first appeared.
void AddRate(std::vector<RateFraction>& rates, int num, int den) {
    if (num <= 0 || den <= 0) return;
    const RateFraction r{num, den};
    if (std::find(rates.begin(), rates.end(), r) == rates.end()) rates.push_back(r);
}

// Recurses into list values, so a nested list still adds every fraction it contains.
void RatesOf(const GValue* v, std::vector<RateFraction>& rates) {
    if (!v) return;
    if (GST_VALUE_HOLDS_FRACTION(v)) {
        AddRate(rates, gst_value_get_fraction_numerator(v), gst_value_get_fraction_denominator(v));
    } else if (GST_VALUE_HOLDS_LIST(v)) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i)
            RatesOf(gst_value_list_get_value(v, i), rates);
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(v)) {
        const GValue* lo = gst_value_get_fraction_range_min(v);
        const GValue* hi = gst_value_get_fraction_range_max(v);
        // The denominators are clamped to at least 1 only for this comparison, so a zero
        // denominator cannot divide by zero; AddRate still drops such an end.
        const double loV = static_cast<double>(gst_value_get_fraction_numerator(lo)) /
                           std::max(1, gst_value_get_fraction_denominator(lo));
        const double hiV = static_cast<double>(gst_value_get_fraction_numerator(hi)) /
                           std::max(1, gst_value_get_fraction_denominator(hi));
        AddRate(rates, gst_value_get_fraction_numerator(hi), gst_value_get_fraction_denominator(hi));
        // Example: a range from 5/1 to 30/1 gives 30/1, 25, 20, 15, 10 and then 5/1. The common
        // rates must lie strictly inside the range, so 30 and 5 come only from its ends and are
        // not added twice.
        for (int common : {60, 30, 25, 20, 15, 10, 5})
            if (common < hiV && common > loV) AddRate(rates, common, 1);
        AddRate(rates, gst_value_get_fraction_numerator(lo), gst_value_get_fraction_denominator(lo));
    }
}

}  // namespace

long DeviceNodeOrder(const std::string& path) {
    size_t end = path.size();
    size_t start = end;
    // Walks back over the trailing digits: for "/dev/video12" start stops at the "1" and the
    // result is 12.
    while (start > 0 && path[start - 1] >= '0' && path[start - 1] <= '9')
        --start;
    // A run of more than six digits counts as no number, which keeps std::stol within the range of
    // long.
    if (path.empty() || start == end || end - start > 6) return LONG_MAX;
    return std::stol(path.substr(start));
}

std::vector<CameraMode> ModesFromCaps(const GstCaps* caps) {
    std::vector<CameraMode> modes;
    if (!caps) return modes;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const std::string media = gst_structure_get_name(s);
        CameraMode m;
        if (media == "image/jpeg") {
            m.kind = CameraMode::kMjpeg;
            m.format = "MJPG";
        } else if (media == "video/x-raw") {
            m.kind = CameraMode::kRaw;
            m.format = gst::StructureString(s, "format");
            // A raw structure without a format string is skipped, as is any media type other than
            // these two.
            if (m.format.empty()) continue;
        } else {
            continue;
        }
        // A size given as a range rather than a fixed integer fails here, so the structure is
        // skipped.
        if (!gst_structure_get_int(s, "width", &m.width) || !gst_structure_get_int(s, "height", &m.height))
            continue;
        RatesOf(gst_structure_get_value(s, "framerate"), m.rates);
        // Sameness is decided by Name(), so two structures naming the same mode give one entry
        // that holds both sets of rates.
        auto same = std::find_if(modes.begin(), modes.end(),
                                 [&](const CameraMode& o) { return o.Name() == m.Name(); });
        if (same == modes.end()) {
            modes.push_back(std::move(m));
        } else {
            for (const RateFraction& r : m.rates)
                AddRate(same->rates, r.num, r.den);
        }
    }
    return modes;
}

CameraCatalog::~CameraCatalog() {
    Clear();
}

void CameraCatalog::Clear() {
    for (CameraInfo& c : cameras_)
        if (c.device) gst_object_unref(c.device);
    cameras_.clear();
}

bool CameraCatalog::Refresh() {
    Clear();
    if (!gst::EnsureInit()) return false;
    gst::Ptr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor.get())) return false;
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    gst_device_monitor_stop(monitor.get());
    for (GList* l = devices; l; l = l->next) {
        GstDevice* device = GST_DEVICE(l->data);
        CameraInfo info;
        // No extra reference is taken; Clear unrefs the device when the list is cleared or the
        // catalog is destroyed.
        info.device = device;  // takes over the list's reference
        if (gchar* name = gst_device_get_display_name(device)) {
            info.name = name;
            g_free(name);
        }
        if (GstStructure* props = gst_device_get_properties(device)) {
            info.devicePath = gst::StructureString(props, "device.path");
            // Falls back to the "api.v4l2.path" property when "device.path" is missing; the path
            // stays empty when neither is present.
            if (info.devicePath.empty()) info.devicePath = gst::StructureString(props, "api.v4l2.path");
            gst_structure_free(props);
        }
        gst::CapsPtr caps(gst_device_get_caps(device));
        info.modes = ModesFromCaps(caps.get());
        cameras_.push_back(std::move(info));
    }
    g_list_free(devices);
    // The system's enumeration order is the order of the device nodes (/dev/video0, /dev/video2 ...),
    // not the order the monitor happens to list them in; devices without a node keep theirs, after them.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const CameraInfo& a, const CameraInfo& b) {
        return DeviceNodeOrder(a.devicePath) < DeviceNodeOrder(b.devicePath);
    });
    return true;
}

DeviceTable CameraCatalog::Table() const {
    std::vector<std::optional<std::string>> names;
    for (const CameraInfo& c : cameras_)
        names.push_back(c.name.empty() ? std::nullopt : std::optional<std::string>(c.name));
    return DeviceTable::FromEnumeration(names);
}

}  // namespace velloc
