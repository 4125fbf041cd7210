// The US program: its tables, its interrupt vectors (sorted) and its entry;
// and the descriptor of each version, as the host starts it.
#include "game/startup/startup.h"
#include "game_jp/startup/startup_jp.h"

namespace {

const VectorEntry us_vectors[] = {
    {0x000434, &unused_interrupt_loop},
    {0x000622, &vblank_interrupt<version_us>},
    {0x03425A, &reset_handler<version_us>},
    {0x0364AE, &exception_handler_364ae<version_us>},
    {0x0364C8, &exception_handler_364c8<version_us>},
    {0x0364E2, &exception_handler_364e2<version_us>},
    {0x0364FC, &exception_handler_364fc<version_us>},
    {0x036516, &exception_handler_36516<version_us>},
};

const ProgramDescriptor us_program = {
    program_table_list_us, program_table_count, us_vectors,
    sizeof us_vectors / sizeof us_vectors[0], &program_entry<version_us>,
};

}  // namespace

const ProgramDescriptor* game_program_descriptor(int version) {
  if (version == version_us) return &us_program;
  if (version == version_jp) return &japanese_program_descriptor();
  return nullptr;
}
