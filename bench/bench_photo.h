#pragma once
// Helpers shared by the benchmarks that measure RasterImage against OpenCV: writing made-up photographs
// as JPEG files into a fresh temporary folder; the ratio reporter of bench_ratio.h.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bench_ratio.h"

namespace velloc::bench {

// Writes make(0) ... make(count - 1) as JPEG files of quality 90 into a new folder /tmp/<prefix>-XXXXXX;
// returns their paths (remove them with RemoveFiles).
inline std::vector<std::string> WriteJpegFiles(const char* prefix, int count,
                                               const std::function<cv::Mat(int)>& make) {
    std::string templ = std::string("/tmp/") + prefix + "-XXXXXX";
    const std::string dir = mkdtemp(templ.data());
    std::vector<std::string> paths;
    for (int f = 0; f < count; ++f) {
        const std::string path = dir + "/photo" + std::to_string(f) + ".jpg";
        cv::imwrite(path, make(f), {cv::IMWRITE_JPEG_QUALITY, 90});
        paths.push_back(path);
    }
    return paths;
}

inline void RemoveFiles(const std::vector<std::string>& paths) {
    for (const std::string& f : paths)
        std::remove(f.c_str());
}

}  // namespace velloc::bench
