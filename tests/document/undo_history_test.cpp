/*
 * Checks the image undo history: Push stores a deep copy of the image a command is about to
 * change, and Undo and Redo swap the caller's current image with a stored state. The history keeps
 * eight earlier states, so a ninth push drops the oldest one. A push after an undo discards
 * whatever could have been redone, and an invalid or null image is never stored.
 */
#include <gtest/gtest.h>

#include <memory>

#include "undo_history.h"

using namespace velloc;

namespace {

// An image whose width names the state it stands for.
std::unique_ptr<RasterImage> State(uint32_t id) {
    auto img = std::make_unique<RasterImage>();
    // The width equals the id, so Width() reads back which state an image is; the height is always
    // 1.
    img->Create(id, 1, 24, kFormatBmp);
    return img;
}

// Runs n "commands": each pushes the current image and then changes it to the next state.
void RunCommands(UndoHistory& history, std::unique_ptr<RasterImage>& current, uint32_t& next, int n) {
    for (int i = 0; i < n; ++i) {
        history.Push(current.get());
        current = State(next++);
    }
}

}  // namespace

TEST(UndoHistory, NineCommandsKeepTheLastEightStates) {
    UndoHistory history;
    uint32_t next = 1;
    auto current = State(next++);
    // The nine pushes store states 1 to 9, and the ninth drops state 1, which leaves Position at
    // 8.
    RunCommands(history, current, next, 9);  // states 1..10, current 10
    EXPECT_EQ(history.Position(), 8);
    std::vector<uint32_t> seen;
    while (history.Undo(current))
        seen.push_back(current->Width());
    EXPECT_EQ(seen, (std::vector<uint32_t>{9, 8, 7, 6, 5, 4, 3, 2}));  // state 1 is gone
    EXPECT_EQ(history.Position(), 0);
    EXPECT_FALSE(history.CanUndo());
    // Redo walks all the way forward again.
    seen.clear();
    // Redo ends at state 10 because each undo kept the image it replaced for the way back.
    while (history.Redo(current))
        seen.push_back(current->Width());
    EXPECT_EQ(seen, (std::vector<uint32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(history.CanRedo());
}

TEST(UndoHistory, NewCommandAfterUndoDiscardsRedo) {
    UndoHistory history;
    uint32_t next = 1;
    auto current = State(next++);
    RunCommands(history, current, next, 2);  // 1 -> 2 -> 3
    ASSERT_TRUE(history.Undo(current));
    ASSERT_TRUE(history.Undo(current));
    EXPECT_EQ(current->Width(), 1u);
    EXPECT_TRUE(history.CanRedo());
    RunCommands(history, current, next, 1);  // 1 -> 4
    EXPECT_EQ(history.Position(), 1);
    EXPECT_FALSE(history.CanRedo());
    // Slot 1 held state 2, which was redoable before the new push; that push cleared it.
    EXPECT_EQ(history.Slot(1), nullptr);
    ASSERT_TRUE(history.Undo(current));
    EXPECT_EQ(current->Width(), 1u);
}

TEST(UndoHistory, InvalidImageIsNotKeptAndCopiesAreDeep) {
    UndoHistory history;
    RasterImage invalid;
    history.Push(&invalid);
    history.Push(nullptr);
    EXPECT_EQ(history.Position(), 0);

    auto current = State(5);
    current->SetPixelColor(0, 0, Rgb{10, 20, 30});
    history.Push(current.get());
    // The undo below still gives the old colour, so the push copied the pixels rather than keeping
    // a pointer.
    current->SetPixelColor(0, 0, Rgb{99, 99, 99});  // the change after the push
    ASSERT_TRUE(history.Undo(current));
    EXPECT_EQ(current->PixelColor(0, 0), (Rgb{10, 20, 30}));

    history.Clear();
    EXPECT_EQ(history.Position(), 0);
    EXPECT_FALSE(history.CanRedo());
}
