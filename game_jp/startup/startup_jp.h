// The Japanese program: its descriptor. Its routines are the Japanese
// instantiations of the US templates (`main_loop<version_jp>` is
// `main_loop_jp`) and the bodies of their own in game_jp/.
#pragma once
#include "board/m68k_prelude.h"

// The Japanese program: its table list (`program_table_list_jp`), its eight
// interrupt vectors (sorted) and its entry `program_entry_jp`; the host starts
// it as `game_program_descriptor(version_jp)`.
const ProgramDescriptor& japanese_program_descriptor();
