#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine_api.h"

namespace velloc {

// The ruled table of a page: the rules found, and the cells between them. A cell is four signed 16-bit
// values: in pixels (left, top, right, bottom, taken from the rule positions) and in grid coordinates (first
// column rule, first row rule, last column rule, last row rule). The table has verticalRules - 1 columns
// and horizontalRules - 1 rows; a cell may span several of each.
//
// Made by TableLayout with the system allocator: the caller owns it and releases it, with its two arrays,
// through FreeTableLayout (TableLayoutPtr does that).
struct TableLayoutResult {
    int verticalRules = 0;
    int horizontalRules = 0;
    int cellCount = 0;
    int16_t (*pixelCells)[4] = nullptr;
    int16_t (*gridCells)[4] = nullptr;
};

void FreeTableLayout(TableLayoutResult* result);

struct TableLayoutDeleter {
    void operator()(TableLayoutResult* result) const { FreeTableLayout(result); }
};
using TableLayoutPtr = std::unique_ptr<TableLayoutResult, TableLayoutDeleter>;

// Finds the ruled table of the page whose engine image (after KV_DoImageOCR: the packed bilevel picture)
// and result list are given. Field rectangles that touch the picture's top or left edge, or reach past its
// bottom, are corrected in the list. Every working picture is allocated and freed through api.
// Null when either input is missing or an allocation fails. A page without rules gives a result with few or
// no cells.
TableLayoutPtr TableLayout(const EngineApi& api, const KV_Image* image, BField* fields);

// The rule positions of step "rule positions": candidates (position, strength) in increasing position,
// stored by the merging rule (the second only when at least minGap after the first, later ones appended
// when more than 19 after the last stored, else replacing it when stronger). At most 99 positions; a
// candidate at 0 is not stored.
struct RuleCandidate {
    int position;
    int strength;
};
int StoreRulePositions(const RuleCandidate* candidates, int count, int minGap, int* positions);

// Thins the groups of a stroke profile in place: a group starts at a non-zero entry below 250 and runs
// while entries stay non-zero; groups of 20 or more entries (ended by a zero) keep only their first entry;
// at the end of the profile a group of 2 loses its last entry and one of more than 20 keeps its first.
void ThinProfileGroups(int* profile, int count);

}  // namespace velloc
