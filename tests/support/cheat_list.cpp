/*
 * Writes cheat files for tests and builds cheat lists from them. Names become XML text, the text
 * becomes a numbered file in one temporary directory, and its path goes to the list builder.
 */
#include "support/cheat_list.h"

#include <fstream>

#include "records/cheats.h"
#include "support/rom_forge.h"

std::string write_cheat_file(const std::string& text) {
  static forge::TempDir dir;
  static int count = 0;
  const std::string path = dir.file("cheats" + std::to_string(++count) + ".xml");
  // The unnamed stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string cheat_file_of(const std::vector<std::string>& names) {
  std::string text = "<mamecheat version=\"1\">\n";
  for (const std::string& n : names) {
    // "Speed=" becomes a cheat called "Speed" with a parameter from 0 to 9.
    if (!n.empty() && n.back() == '=')
      text += "  <cheat desc=\"" + n.substr(0, n.size() - 1) + "\">\n    <parameter min=\"0\" max=\"9\"/>\n  </cheat>\n";
    else
      text += "  <cheat desc=\"" + n + "\">\n  </cheat>\n";
  }
  return text + "</mamecheat>\n";
}

std::vector<std::string> numbered_cheat_names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) {
    // Appended, not "C" + to_string: at -O3 GCC 12 warns falsely of an overlapping
    // copy in the string's front insertion (-Wrestrict).
    std::string name = "C";
    name += std::to_string(i);
    names.push_back(name);
  }
  return names;
}

const char* build_cheat_list_from(const std::string& text) { return cheat_build_list(write_cheat_file(text).c_str()); }
