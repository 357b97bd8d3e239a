#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velloc {

// Search of the recognised texts (the search box and its command).
//
// Matching is not case sensitive for Latin letters (ASCII, Latin-1, Latin Extended-A, and the full-width
// forms a Chinese or Japanese page gives, which match their ASCII letters and digits). Any run of white
// space matches any other run (a word wrapped onto the next line is still found), and white space between
// two Chinese, Japanese or Korean characters is ignored: the recogniser may put spaces between the
// characters of a word that has none, and a CJK word is found inside a line without spaces around it.
// Qt-free.

// The form both sides are compared in: letters folded, white space as above, none at the ends.
std::u16string FoldForSearch(std::u16string_view text);
// True when text contains needle in the sense above; an empty needle (or only white space) matches nothing.
bool ResultContains(std::u16string_view text, std::u16string_view needle);
// The paths whose text contains needle, in the map's key order; empty texts never match.
std::vector<std::u16string> MatchingPaths(const std::map<std::u16string, std::u16string>& results,
                                          std::u16string_view needle);

}  // namespace velloc
