// The Japanese program: its tables, its interrupt vectors (sorted) and its entry.
#include "game_jp/startup/startup_jp.h"

#include "game/startup/startup.h"

namespace {

// The idle loop and the vblank lie below the first moved address; the reset
// and the exception handlers (exception_handler_163_jp to _167_jp) moved with
// their stretches.
const VectorEntry jp_vectors[] = {
    {0x000434, &unused_interrupt_loop},  // idle_loop, shared with the US program
    {0x000622, &vblank_interrupt<version_jp>},
    {rom_address<version_jp>(0x03425A), &reset_handler<version_jp>},
    {rom_address<version_jp>(0x0364AE), &exception_handler_364ae<version_jp>},
    {rom_address<version_jp>(0x0364C8), &exception_handler_364c8<version_jp>},
    {rom_address<version_jp>(0x0364E2), &exception_handler_364e2<version_jp>},
    {rom_address<version_jp>(0x0364FC), &exception_handler_364fc<version_jp>},
    {rom_address<version_jp>(0x036516), &exception_handler_36516<version_jp>},
};

const ProgramDescriptor jp_program = {
    program_table_list_jp, program_table_count, jp_vectors,
    sizeof jp_vectors / sizeof jp_vectors[0], &program_entry<version_jp>,
};

}  // namespace

const ProgramDescriptor& japanese_program_descriptor() { return jp_program; }
