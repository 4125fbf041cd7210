// The text of a message box made fit for any screen.
#include "shell/message_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace message_box_test {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BoxText, ALongListIsWrappedAndCutToAScreenful) {
  std::string list;
  for (int k = 1; k <= 14; k++)
    list += (k > 1 ? "; " : "") + std::string("line ") + std::to_string(k * 20) +
            " is not a setting this version knows, or its value is wrong";
  const std::string text = "/home/someone/" + std::string(120, 'p') + "/korvalis.ini: " + list +
                           ".\nThose settings keep their defaults.";
  const std::vector<std::string> lines = lines_of(shell_box_text(text));
  ASSERT_EQ(lines.size(), 16u);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  EXPECT_EQ(lines[0], "/home/someone/" + std::string(66, 'p'));  // a word longer than a line is broken
  EXPECT_EQ(lines[3], "line 40 is not a setting this version knows, or its value is wrong;");
  EXPECT_EQ(lines.back(), "(and more: korvalis.log has all of it)");
}

TEST(BoxText, AShortTextStaysAsItIs) {
  EXPECT_EQ(shell_box_text("Korvalis stopped.\n\nWhat happened is in korvalis.log."),
            "Korvalis stopped.\n\nWhat happened is in korvalis.log.");
  EXPECT_EQ(shell_box_text("a; b", 80, 16), "a;\nb");
  EXPECT_EQ(shell_box_text("one two three", 7, 16), "one two\nthree");
}

}  // namespace message_box_test
