/*
 * Starts GStreamer once per process and reads string fields of structures.
 */
#include "gst_support.h"

#include <mutex>

namespace velloc::gst {

bool EnsureInit() {
    static std::once_flag once;
    static bool ok = false;
    // Concurrent first callers wait here; later calls return the stored result, failure included.
    std::call_once(once, [] { ok = gst_init_check(nullptr, nullptr, nullptr); });
    return ok;
}

std::string StructureString(const GstStructure* s, const char* field) {
    if (!s) return {};
    const gchar* v = gst_structure_get_string(s, field);
    return v ? std::string(v) : std::string();
}

}  // namespace velloc::gst
