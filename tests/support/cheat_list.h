// Cheat lists for tests: a cheat file made from a text, written to a fresh
// path each time so that the list is built from it anew.
#pragma once
#include <string>
#include <vector>

// Writes the text as a cheat file and gives its path.
std::string write_cheat_file(const std::string& text);
// A cheat file of plain cheats with these names and no actions; a name ending
// in "=" becomes a cheat with a parameter (the "=" left out).
std::string cheat_file_of(const std::vector<std::string>& names);
// Numbered cheat names: "C0", "C1", ... up to count - 1.
std::vector<std::string> numbered_cheat_names(int count);
// Builds the cheat list from a fresh file of the text; gives the build's result.
const char* build_cheat_list_from(const std::string& text);
