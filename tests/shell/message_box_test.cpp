// The text of a message box made fit for any screen; the box shown by a fresh
// copy of the program.
#include "shell/message_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/rom_forge.h"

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

// Every box's text is wrapped to the screen it shows on: the long notice that
// no folder can be written, on a 1280-pixel screen and on smaller ones, keeps
// every word in order, its own line breaks, and no line wider than the screen
// at 8 pixels a character with a margin.
TEST(BoxText, EveryTextIsWrappedToItsScreen) {
  const std::string text =
      "no folder can be written, neither the program's (/home/someone/games/korvalis/build/release/) nor the "
      "per-user one (/home/someone/.local/share/Korvalis/): nothing is saved in this run (settings, the game's "
      "data, its EEPROM), and the log stays on the terminal\n\nsecond paragraph";
  struct Case {
    int screen;
    size_t widest;  // characters a line at most
  };
  for (const Case c : {Case{1280, 80}, Case{2560, 80}, Case{640, 72}, Case{480, 52}, Case{0, 80}}) {
    const std::string fitted = shell_box_fit_screen(text, c.screen);
    const std::vector<std::string> lines = lines_of(fitted);
    ASSERT_GE(lines.size(), 4u) << c.screen;
    std::string words;
    for (const std::string& l : lines) {
      EXPECT_LE(l.size(), c.widest) << c.screen << ": " << l;
      EXPECT_TRUE(c.screen == 0 || static_cast<int>(l.size()) * 8 + 64 <= c.screen) << l;
      words += (words.empty() ? "" : " ") + l;
    }
    std::string expected = text;
    for (char& ch : expected) ch = ch == '\n' ? ' ' : ch;
    EXPECT_EQ(words, expected) << fitted;  // every word, in order; the line breaks kept
    EXPECT_NE(fitted.find("\n\nsecond paragraph"), std::string::npos) << fitted;
  }
  EXPECT_EQ(shell_box_fit_screen("Korvalis stopped.\n\nWhy.", 1280), "Korvalis stopped.\n\nWhy.");
}

// The box's child starts the program anew with the box's arguments (here a
// script stands in for the program), and the child's exit code is the answer:
// nothing of this process's display connection is used in the child.
TEST(BoxProgram, TheChildStartsTheProgramAnewWithTheBox) {
  forge::TempDir dir;
  const std::string args = dir.file("args.txt");
  struct Case {
    Uint32 flags;
    int exit_code;
    const char* kind;
  } const cases[] = {{SDL_MESSAGEBOX_WARNING, 0, "warning"}, {SDL_MESSAGEBOX_ERROR, 1, "error"},
                     {SDL_MESSAGEBOX_INFORMATION, 0, "information"}};
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const std::string kept_driver = driver != nullptr ? driver : "";
  const char* display = std::getenv("DISPLAY");
  const std::string kept_display = display != nullptr ? display : "";
  unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", ":box-test", 1);  // a display is said to be there
  for (const Case& c : cases) {
    const std::string script = dir.file("box.sh");
    const std::string body =
        "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > " + args + "\nexit " + std::to_string(c.exit_code) + "\n";
    ASSERT_TRUE(forge::write_file(script, forge::Bytes(body.begin(), body.end())));
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    shell_box_program = script.c_str();
    EXPECT_EQ(shell_show_message_box(c.flags, "Korvalis playtest", "passed\n\nthe report"), c.exit_code == 0);
    EXPECT_EQ(forge::read_text_file(args),
              script + "|--korvalis-message-box|" + c.kind + "|Korvalis playtest|passed\n\nthe report|");
  }
  shell_box_program = nullptr;
  if (!kept_driver.empty()) setenv("SDL_VIDEODRIVER", kept_driver.c_str(), 1);
  if (kept_display.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", kept_display.c_str(), 1);
}

Uint32 message_box_call_flags;
std::string message_box_call_title, message_box_call_text;
bool message_box_call_recorded(Uint32 flags, const char* title, const char* text) {
  message_box_call_flags = flags;
  message_box_call_title = title;
  message_box_call_text = text;
  return true;
}

// The fresh copy's side: its arguments give the box back whole.
TEST(BoxProgram, TheFreshCopyShowsTheBoxItIsGiven) {
  std::string a[] = {"korvalis", "--korvalis-message-box", "error", "Korvalis", "Korvalis stopped.\n\nWhy."};
  char* argv[] = {a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), nullptr};
  EXPECT_TRUE(shell_is_box_call(5, argv));
  EXPECT_FALSE(shell_is_box_call(4, argv));
  const ShellBoxShower kept = shell_box_shower;
  shell_box_shower = &message_box_call_recorded;
  EXPECT_EQ(shell_box_call(5, argv), 0);
  shell_box_shower = kept;
  EXPECT_EQ(message_box_call_flags, static_cast<Uint32>(SDL_MESSAGEBOX_ERROR));
  EXPECT_EQ(message_box_call_title, "Korvalis");
  EXPECT_EQ(message_box_call_text, "Korvalis stopped.\n\nWhy.");
  std::string plain[] = {"korvalis", "--no-sound"};
  char* other[] = {plain[0].data(), plain[1].data(), nullptr};
  EXPECT_FALSE(shell_is_box_call(2, other));
}

}  // namespace message_box_test
