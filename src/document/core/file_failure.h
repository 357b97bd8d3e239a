#pragma once

#include <cstdint>
#include <string>

namespace velloc {

// What a user is told when a picture cannot be opened, by its real cause: the file is missing, it is no
// picture the program reads, the picture is over the memory limit (with its size), or the file is damaged
// (with the codec's own words). path is UTF-8; codecError is the image's last error after the load.
std::u16string LoadFailureText(const std::string& path, const std::string& codecError);

// What a save of path says when its extension names no format the program writes.
std::u16string UnwritableTypeText(const std::u16string& path);

// The name a save writes after the prompt: a name without an extension gets the extension of the chosen
// type (its filter's first pattern), or of imageFormat when the chosen row is "Supported files"; any other
// name stays as typed.
std::u16string NameWithTypeExtension(const std::u16string& name, int chosenType, uint32_t imageFormat);

}  // namespace velloc
