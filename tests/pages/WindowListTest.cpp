/*
 * Checks against a fake desktop how windows are listed, how a refresh keeps track of the chosen
 * window, and how a window's position is read and changed. Each test builds its own FakePlatform
 * and hands its Windows() interface to the functions under test, so no state passes from one test
 * to the next. A refresh takes the selected item's window and the current target, and gives back
 * the items, an optional index into them and the new target.
 */
#include "pages/WindowList.h"

#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"

namespace snaplark {
namespace {

std::vector<std::string> Titles(const std::vector<WindowListItem>& items) {
  std::vector<std::string> titles;
  for (const auto& item : items) titles.push_back(item.title);
  return titles;
}

// Six windows are made and four drop out, each for one reason: not visible, an empty title, owned
// by the editor, or a child of it.
TEST(WindowList, ListsOnlyVisibleUnownedTitledTopLevelWindows) {
  FakePlatform fake;
  const WindowId editor = fake.AddTopLevel({10, 10, 200, 200}, "editor");
  fake.AddTopLevel({0, 0, 50, 50}, "hidden", kNoWindow, /*visible=*/false);
  fake.AddTopLevel({0, 0, 50, 50}, "");
  fake.AddTopLevel({0, 0, 50, 50}, "dialog", editor);
  fake.AddChild(editor, {20, 20, 40, 40});
  fake.AddTopLevel({0, 0, 50, 50}, "Browser");

  EXPECT_EQ(Titles(ListTopLevelWindows(fake.Windows())),
            (std::vector<std::string>{"Browser", "editor"}));
}

TEST(WindowList, CutsLongTitlesTo254Characters) {
  FakePlatform fake;
  // A title of 300 characters is cut to 254; the window itself stays in the list.
  fake.AddTopLevel({0, 0, 50, 50}, std::string(300, 'x'));
  const auto items = ListTopLevelWindows(fake.Windows());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].title.size(), 254u);
}

TEST(WindowList, DuplicateTitlesAppearTwiceAndTheChoiceFollowsTheWindow) {
  FakePlatform fake;
  const WindowId first = fake.AddTopLevel({0, 0, 50, 50}, "same");
  const WindowId second = fake.AddTopLevel({60, 0, 110, 50}, "same");
  fake.AddTopLevel({0, 0, 50, 50}, "another");

  // With nothing selected, the target decides which of the two equal titles is selected. The index
  // is checked through the item's window, because the title cannot tell them apart.
  WindowListRefresh refresh = RefreshWindowList(fake.Windows(), std::nullopt, second);
  ASSERT_EQ(refresh.items.size(), 3u);
  ASSERT_TRUE(refresh.selected);
  EXPECT_EQ(refresh.items[*refresh.selected].window, second);

  // The selected item's window becomes the target, whatever the target was.
  fake.RaiseWindow(first);
  refresh = RefreshWindowList(fake.Windows(), first, second);
  EXPECT_EQ(refresh.target, first);
  ASSERT_TRUE(refresh.selected);
  EXPECT_EQ(refresh.items[*refresh.selected].window, first);
}

TEST(WindowList, ClosedTargetSelectsNothingButStaysTheTarget) {
  FakePlatform fake;
  const WindowId chosen = fake.AddTopLevel({0, 0, 50, 50}, "chosen");
  fake.RemoveWindow(chosen);
  // The id outlives its window: no item matches, so selected is empty, yet the target is kept.
  // Reading its placement then gives four zeros.
  const WindowListRefresh refresh = RefreshWindowList(fake.Windows(), std::nullopt, chosen);
  EXPECT_FALSE(refresh.selected);
  EXPECT_EQ(refresh.target, chosen);
  const WindowPlacement placement = ReadWindowPlacement(fake.Windows(), chosen);
  EXPECT_EQ(placement.top, 0);
  EXPECT_EQ(placement.left, 0);
  EXPECT_EQ(placement.width, 0);
  EXPECT_EQ(placement.height, 0);
}

TEST(WindowList, PlacementShowsNegativePositions) {
  FakePlatform fake;
  // Width is 280 - (-20) = 300 and height is 195 - (-5) = 200.
  const WindowId window = fake.AddTopLevel({-20, -5, 280, 195}, "w");
  const WindowPlacement placement = ReadWindowPlacement(fake.Windows(), window);
  EXPECT_EQ(placement.top, -5);
  EXPECT_EQ(placement.left, -20);
  EXPECT_EQ(placement.width, 300);
  EXPECT_EQ(placement.height, 200);
}

// The fields run top, left, width, height, while TRect runs left, top, right, bottom.
struct PlaceCase {
  const char* top;
  const char* left;
  const char* width;
  const char* height;
  bool haveWindow;
  PlacementResult expected;
};

class PlaceWindowTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindowTest, ConvertsFieldsInOrderAndMovesOnlyWhenAllConvert) {
  const PlaceCase& c = GetParam();
  FakePlatform fake;
  const WindowId window = fake.AddTopLevel({0, 0, 100, 100}, "w");
  // The window exists even in the case without a target, so the test can still check that nothing
  // moved it.
  const WindowId target = c.haveWindow ? window : kNoWindow;
  EXPECT_EQ(PlaceWindow(fake.Windows(), target, c.top, c.left, c.width, c.height), c.expected);
  const auto rect = fake.Windows().GetWindowRect(window);
  if (c.expected == PlacementResult::Placed) {
    // The first case gives {20, 10, 320, 210}. std::stoi throws on text without a number, so it is
    // used just in this branch, where the fields have converted.
    EXPECT_EQ(*rect, (TRect{std::stoi(c.left), std::stoi(c.top),
                            std::stoi(c.left) + std::stoi(c.width),
                            std::stoi(c.top) + std::stoi(c.height)}));
  } else {
    EXPECT_EQ(*rect, (TRect{0, 0, 100, 100}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceWindowTest,
    testing::Values(PlaceCase{"10", "20", "300", "200", true, PlacementResult::Placed},
                    PlaceCase{"-30", "-40", "300", "200", true, PlacementResult::Placed},
                    PlaceCase{"", "20", "300", "200", true, PlacementResult::EmptyField},
                    PlaceCase{"10", "20", "300", "", true, PlacementResult::EmptyField},
                    PlaceCase{"-", "20", "300", "200", true, PlacementResult::ConversionError},
                    PlaceCase{"10", "20", "3x", "200", true, PlacementResult::ConversionError},
                    PlaceCase{"10", "20", "300", "200", false, PlacementResult::NoWindow}));

}  // namespace
}  // namespace snaplark
