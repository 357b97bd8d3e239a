#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

namespace velloc::gst {

// Initialises GStreamer once per process (any thread). False when it cannot start.
bool EnsureInit();

// Owning pointers for GStreamer objects, caps and samples.
struct ObjectUnref {
    void operator()(gpointer p) const {
        if (p) gst_object_unref(p);
    }
};
struct CapsUnref {
    void operator()(GstCaps* p) const {
        if (p) gst_caps_unref(p);
    }
};
struct SampleUnref {
    void operator()(GstSample* p) const {
        if (p) gst_sample_unref(p);
    }
};
template <typename T>
using Ptr = std::unique_ptr<T, ObjectUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

// A string property of a GstStructure, or the empty string.
std::string StructureString(const GstStructure* s, const char* field);

}  // namespace velloc::gst
