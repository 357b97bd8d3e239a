#pragma once

#include <string>

namespace velloc {
class Recognizer;
}

namespace velloc::cli {

// The grid of the page the recognizer last recognised as one JSON object:
// {"cols": [x...], "rows": [y...], "cells": [[c0, r0, c1, r1, "text"], ...]}, rule positions in the pixels
// of the image as given (mapped back from the engine's straightened page), cells as rule indexes. A page
// without a table gives empty lists.
std::string GridJson(Recognizer& recognizer);

}  // namespace velloc::cli
