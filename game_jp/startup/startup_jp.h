// The Japanese program: its descriptor. Its routines are the Japanese
// instantiations of the US templates (`main_loop<version_jp>` is
// `main_loop_jp`), with least forms where their subsystems are not built yet
// (game_jp/least_forms.h).
#pragma once
#include "board/m68k_prelude.h"

// The Japanese program: its table list (`program_table_list_jp`), its eight
// interrupt vectors (sorted) and its entry `program_entry_jp`. The host does
// not start it until the whole Japanese game is carried
// (`game_program_descriptor(version_jp)` stays nullptr); tests point
// `m68k_program_descriptors[version_jp]` at it.
const ProgramDescriptor& japanese_program_descriptor();
