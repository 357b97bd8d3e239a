#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velloc {

// The parts of a zip package (name, bytes), in the order they are stored.
using PackageParts = std::vector<std::pair<std::string, std::string>>;

// Zips the parts (deflated) into bytes in memory. False with error set when the zip library fails.
bool ZipPackage(const PackageParts& parts, std::string& bytes, std::string& error);
// Reads every part of a zip package in memory. False when it is not a readable zip.
bool UnzipPackage(const std::string& bytes, PackageParts& parts);

}  // namespace velloc
