// Both versions' table lists; each version reads its own copies.
#include "board/program.h"

// Expands one macro list twice, giving each version a list of table names, 68000 addresses and
// element sizes whose pointers lead to that version's own RomTable copies.
ProgramTables program_tables_us;
ProgramTables program_tables_jp;

#define KV_US_ENTRY(name, us_address, jp_name, jp_address, size) \
  {#name, us_address, &program_tables_us.name, size},
#define KV_JP_ENTRY(name, us_address, jp_name, jp_address, size) \
  {#jp_name, jp_address, &program_tables_jp.name, size},

const ProgramTable program_table_list_us[] = {KV_PROGRAM_TABLES(KV_US_ENTRY)};
const ProgramTable program_table_list_jp[] = {KV_PROGRAM_TABLES(KV_JP_ENTRY)};

// Both lists grow from the same macro, so a row added there stops the build until
// program_table_count follows.
static_assert(sizeof program_table_list_us / sizeof program_table_list_us[0] == program_table_count);
static_assert(sizeof program_table_list_jp / sizeof program_table_list_jp[0] == program_table_count);
