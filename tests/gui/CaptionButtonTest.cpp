// The close button on the caption of Tavrin's window, as the platform paints
// it: an X. Wine paints it with the X glyph of its Marlett font; in a prefix
// without Marlett a stand-in font shows the letter "r" there instead (the
// character that stands for the X in Marlett).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiTestSupport.h"

namespace tavrin::gui_test {
namespace {

// The dark pixels of a picture: the glyph's ink, and the dark edges of the
// button, where there are any.
struct InkMap {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;
  [[nodiscard]] bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x];
  }
};

InkMap darkPixels(const Picture& picture) {
  InkMap map{picture.width, picture.height, {}};
  map.ink.resize(static_cast<std::size_t>(map.width) * map.height);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const COLORREF colour = picture.at(x, y);
      const int brightest = std::max({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
      const int darkest = std::min({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
      // Dark grey to black, with the anti-aliased edges of thin strokes; a
      // caption's blue is no ink.
      map.ink[y * map.width + x] = brightest < 160 && brightest - darkest < 48;
    }
  }
  // A row or column dark over most of its length is an edge of the button,
  // not part of a glyph a few pixels wide.
  std::vector<bool> edgeRow(map.height), edgeColumn(map.width);
  for (int y = 0; y < map.height; ++y) {
    int count = 0;
    for (int x = 0; x < map.width; ++x) count += map.at(x, y);
    edgeRow[y] = count * 10 > map.width * 6;
  }
  for (int x = 0; x < map.width; ++x) {
    int count = 0;
    for (int y = 0; y < map.height; ++y) count += map.at(x, y);
    edgeColumn[x] = count * 10 > map.height * 6;
  }
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (edgeRow[y] || edgeColumn[x]) map.ink[y * map.width + x] = false;
    }
  }
  return map;
}

std::string drawing(const InkMap& map) {
  std::string lines;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) lines += map.at(x, y) ? '#' : '.';
    lines += '\n';
  }
  return lines;
}

TEST(CaptionButtonTest, TheCloseButtonShowsAnXAndNotTheLetterR) {
  TavrinProcess tavrin(buildPath(TAVRIN_EXE));
  ASSERT_NE(tavrin.window(), nullptr);
  bringToFront(tavrin.window());
  moveMouse({5, 5});  // away from the caption, so that no button is hot
  settle(300ms);

  // The caption's right end, where a fixed-frame window has its close
  // button: one button's width inside the frame, the caption's height.
  const RECT outer = windowRect(tavrin.window());
  const int frameX = GetSystemMetrics(SM_CXFIXEDFRAME);
  const int frameY = GetSystemMetrics(SM_CYFIXEDFRAME);
  const RECT area{outer.right - frameX - GetSystemMetrics(SM_CXSIZE), outer.top + frameY,
                  outer.right - frameX, outer.top + frameY + GetSystemMetrics(SM_CYCAPTION) - 1};
  const Picture picture = captureScreen(area);
  saveBitmap(picture, artefactFolder() + L"\\caption-close-button.bmp");
  const InkMap glyph = darkPixels(picture);

  int left = glyph.width, right = -1, top = glyph.height, bottom = -1, count = 0;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (!glyph.at(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      ++count;
    }
  }
  SCOPED_TRACE("the button's dark pixels:\n" + drawing(glyph));
  ASSERT_GE(count, 8) << "no glyph on the close button";
  ASSERT_GE(right - left, 4);
  ASSERT_GE(bottom - top, 4);

  // An X is the same mirrored left to right; an "r" is not.
  int mirrored = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (glyph.at(x, y) && glyph.at(left + right - x, y)) ++mirrored;
    }
  }
  EXPECT_GE(mirrored * 10, count * 9) << mirrored << " of " << count << " mirror each other";

  // Its strokes reach all four corners and cross in the middle; an "r"
  // leaves its lower right empty.
  const auto inkNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (glyph.at(x + dx, y + dy)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkNear(left, top));
  EXPECT_TRUE(inkNear(right, top));
  EXPECT_TRUE(inkNear(left, bottom));
  EXPECT_TRUE(inkNear(right, bottom));
  EXPECT_TRUE(inkNear((left + right) / 2, (top + bottom) / 2));
  EXPECT_TRUE(inkNear((left + right + 1) / 2, (top + bottom + 1) / 2));
}

}  // namespace
}  // namespace tavrin::gui_test
