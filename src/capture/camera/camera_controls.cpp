/*
 * Reads and writes a camera's picture controls through V4L2 ioctls on its device node.
 * OpenV4l2Controls opens the node without blocking and hands the descriptor to a V4l2Controls,
 * which closes it when destroyed. List queries each id of ShownControlIds in turn, reads the menu
 * entries of menu controls, and fills in each current value through Get.
 */
#include "camera_controls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velloc {
namespace {

// Retries while a signal interrupts the call, so EINTR never reaches the callers as a failure.
int Xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}

class V4l2Controls : public CameraControls {
  public:
    explicit V4l2Controls(int fd) : fd_(fd) {}
    ~V4l2Controls() override { close(fd_); }

    std::vector<CameraControl> List() override {
        std::vector<CameraControl> list;
        for (uint32_t id : ShownControlIds()) {
            v4l2_queryctrl q{};
            q.id = id;
            // Ids the device does not know and disabled controls are left out, so the list can be
            // shorter than ShownControlIds.
            if (Xioctl(fd_, VIDIOC_QUERYCTRL, &q) < 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED)) continue;
            CameraControl c;
            c.id = id;
            c.name = reinterpret_cast<const char*>(q.name);
            c.minimum = q.minimum;
            c.maximum = q.maximum;
            // A reported step of zero is stored as 1.
            c.step = q.step > 0 ? q.step : 1;
            c.defaultValue = q.default_value;
            // Read-only controls are marked inactive as well.
            c.inactive = (q.flags & (V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_READ_ONLY)) != 0;
            switch (q.type) {
                case V4L2_CTRL_TYPE_BOOLEAN:
                    c.type = CameraControl::kBoolean;
                    break;
                case V4L2_CTRL_TYPE_MENU:
                case V4L2_CTRL_TYPE_INTEGER_MENU:
                    c.type = CameraControl::kMenu;
                    // The driver may refuse some indices, and those are skipped, so menu holds
                    // only the entries it reports. Integer-menu entries are named by their number.
                    for (int i = q.minimum; i <= q.maximum; ++i) {
                        v4l2_querymenu m{};
                        m.id = id;
                        m.index = static_cast<uint32_t>(i);
                        if (Xioctl(fd_, VIDIOC_QUERYMENU, &m) < 0) continue;
                        c.menu.emplace_back(i, q.type == V4L2_CTRL_TYPE_MENU
                                                   ? std::string(reinterpret_cast<const char*>(m.name))
                                                   : std::to_string(m.value));
                    }
                    break;
                case V4L2_CTRL_TYPE_INTEGER:
                    c.type = CameraControl::kInteger;
                    break;
                // Controls of any other type are left out of the list.
                default:
                    continue;
            }
            // A failed read leaves value at its default of 0.
            Get(id, c.value);
            list.push_back(std::move(c));
        }
        return list;
    }

    bool Get(uint32_t id, int& value) override {
        v4l2_control c{};
        c.id = id;
        if (Xioctl(fd_, VIDIOC_G_CTRL, &c) < 0) return false;
        value = c.value;
        return true;
    }

    bool Set(uint32_t id, int value) override {
        v4l2_control c{};
        c.id = id;
        c.value = value;
        return Xioctl(fd_, VIDIOC_S_CTRL, &c) == 0;
    }

  private:
    int fd_;
};

}  // namespace

const std::vector<uint32_t>& ShownControlIds() {
    static const std::vector<uint32_t> ids = {
        V4L2_CID_BRIGHTNESS,
        V4L2_CID_CONTRAST,
        V4L2_CID_SATURATION,
        V4L2_CID_SHARPNESS,
        V4L2_CID_GAIN,
        V4L2_CID_AUTO_WHITE_BALANCE,
        V4L2_CID_WHITE_BALANCE_TEMPERATURE,
        V4L2_CID_EXPOSURE_AUTO,
        V4L2_CID_EXPOSURE_ABSOLUTE,
        V4L2_CID_FOCUS_AUTO,
        V4L2_CID_FOCUS_ABSOLUTE,
    };
    return ids;
}

std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& devicePath) {
    // An empty path or a failed open gives null, so the caller has no controls for that camera.
    if (devicePath.empty()) return nullptr;
    const int fd = open(devicePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<V4l2Controls>(fd);
}

}  // namespace velloc
