/*
 * Turns the enumerated camera names, the VELLOC_CAMERA choice and a device's offered modes and
 * rates into decisions: which device indices to try and in what order, whether the virtual camera
 * is used, and which mode and frame rate to ask for. FromEnumeration builds the table that
 * DevicesToTry and UseVirtualCamera read, and no function keeps state.
 */
#include "camera_devices.h"

#include <cmath>
#include <cstdlib>

namespace velloc {

DeviceTable DeviceTable::FromEnumeration(const std::vector<std::optional<std::string>>& names) {
    DeviceTable table;
    for (const auto& name : names) {
        // Devices past kMaxDevices are dropped: the loop stops before taking the eleventh name.
        if (table.Count() == kMaxDevices) break;
        if (name && name->size() > kMaxNameLength) {
            // Cut at a character boundary of the UTF-8 text.
            size_t cut = kMaxNameLength;
            // Steps back over continuation bytes (10xxxxxx) so the cut lands on a lead byte, and
            // the limit counts bytes. Example: a three-byte character at bytes 118 to 120 makes
            // cut 118, so 118 bytes are kept.
            while (cut > 0 && (static_cast<unsigned char>((*name)[cut]) & 0xC0) == 0x80)
                --cut;
            table.names.emplace_back(name->substr(0, cut));
        } else {
            table.names.push_back(name);
        }
    }
    return table;
}

std::optional<CameraChoice> CameraChoice::Parse(const char* text) {
    if (!text || !*text) return CameraChoice{};
    const std::string s(text);
    if (s == "virtual") return CameraChoice{kVirtual, 0};
    // With at most four digits atoi cannot overflow: "0012" gives index 12, while "12345" is
    // refused.
    if (s.size() > 4) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return CameraChoice{kIndex, std::atoi(text)};
}

CameraChoice CameraChoice::FromEnvironment() {
    return Parse(std::getenv("VELLOC_CAMERA")).value_or(CameraChoice{});
}

std::vector<int> DevicesToTry(const DeviceTable& table, const CameraChoice& choice) {
    std::vector<int> order;
    switch (choice.kind) {
        case CameraChoice::kVirtual:
            break;
        case CameraChoice::kIndex:
            if (table.Usable(choice.index)) order.push_back(choice.index);
            break;
        case CameraChoice::kAuto:
            if (table.Count() >= 2)
                order = {1, 0};
            else if (table.Count() == 1)
                order = {0};
            break;
    }
    // Drops slots whose names could not be read; for example, {1, 0} with slot 1 unnamed becomes
    // {0}.
    std::erase_if(order, [&](int i) { return !table.Usable(i); });
    return order;
}

bool UseVirtualCamera(const DeviceTable& table, const CameraChoice& choice) {
    // Only the table's count decides here, so a table whose names were all unreadable still counts
    // as devices found.
    return choice.kind == CameraChoice::kVirtual ||
           (choice.kind == CameraChoice::kAuto && table.Count() == 0);
}

std::string CameraMode::Name() const {
    return (kind == kMjpeg ? std::string("MJPG") : format) + " " + std::to_string(width) + "x" +
           std::to_string(height);
}

int PreferredMode(const std::vector<CameraMode>& modes, const std::string& chosen) {
    if (!chosen.empty())
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i].Name() == chosen) return static_cast<int>(i);
    int best = -1;
    for (size_t i = 0; i < modes.size(); ++i) {
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const CameraMode& b = modes[static_cast<size_t>(best)];
        const CameraMode& m = modes[i];
        const bool mjpegWins = m.kind == CameraMode::kMjpeg && b.kind != CameraMode::kMjpeg;
        const bool sameKindLarger = m.kind == b.kind && m.Pixels() > b.Pixels();
        // A later mode replaces the best only when it is MJPEG against a raw best, or the same
        // kind and strictly larger. A raw mode therefore never displaces MJPEG, and ties keep the
        // earlier one. Example: YUY2 1920x1080, MJPG 640x480, MJPG 1280x720 gives 2.
        if (mjpegWins || sameKindLarger) best = static_cast<int>(i);
    }
    return best;
}

RateFraction NearestRate(const std::vector<RateFraction>& offered, int askedHundredths) {
    if (offered.empty()) return RateFromHundredths(askedHundredths);
    const double asked = askedHundredths * 0.01;
    const RateFraction* best = nullptr;
    for (const RateFraction& r : offered)
        if (!best || std::fabs(r.Value() - asked) < std::fabs(best->Value() - asked)) best = &r;
    return *best;
}

}  // namespace velloc
