// The enemy scenes run in both programs: one scene at the US places of a US
// ROM and at their Japanese images in a Japanese ROM, each run through its own
// program's object runner, give the same outcome (twin_outcome) once the ROM
// addresses that the US side left in work RAM are moved by the relation.
#pragma once
#include <functional>
#include <vector>

#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace enemy_twins {

// Template records of the scenes' shape (object_twins' distinct records, the
// blast script of each entry's class) from the ROM's version's image of the US
// address: entries 0 to entries - 1, adjust changing each before it goes in.
// Gives the address past them.
u32 put_records(GameRom& rom, u32 records, const std::function<void(u32 e, enemy_rom::TemplateRecord&)>& adjust,
                u32 entries);

// What the scenes' ROMs share: the object services' tables, the aims, the
// spawn group from slot 7, the blast effect type 0x18 (updated by the shared
// 0x117A0), the random table at 0x3DAA, every sound a stop (so that no sound
// script runs on through the ROM in the long cases) and the stage range
// limits 0x0100.
void put_common(GameRom& rom);

// Count words first, first + step, ... at the version's image of a US address.
void put_words(GameRom& rom, u32 us_address, u32 count, u16 first, u16 step = 1);

// The scene's frames after its first run, each as a board frame: frame_count
// = the frame, each(frame), fresh output, the object slots through the
// version's runner.
template <int V>
void run_frames(u32 frames, const std::function<void(u32 frame)>& each) {
  for (u32 f = 1; f < frames; f++)
    action_program::run([&] {
      wr(frame_count, static_cast<u16>(f));
      if (each) each(f);
      services_rom::new_output();
      object_twins::run_slots<V>();
    });
}

// Play as a scene starts it: cleared, with fresh output, rank (both bytes),
// stage and scroll step; player 1's ship at (ship_x, 0x4800) in play unless
// ships is 0, player 2's at (ship_x + 0x1000, 0x4000) in play with ships 2;
// all fifty claims held when claims_spent.
void start_scene(u8 rank, u16 stage, u16 scroll, u16 ships, u16 ship_x, bool claims_spent);
// The object task of slot 5 in use with the type, not yet run.
void start_object(u8 type);
// Every body pool A entry in use but the one left out hit by player 1, its
// health then the given word (gone by default).
void hit_every_entry(u32 left_out = 0, u16 health = 0xFFF0);

// The ROM addresses that work RAM keeps (body script pointers of body pool A,
// slot longs +54), moved to the Japanese program's; the cells listed as plain
// (values that only look like ROM addresses) keep theirs.
void relate_pointers(const std::vector<u32>& plain = {});

// The scene in one program: a ROM of the version, put fills it, the program
// starts on it, play runs (with the version), and the US side's ROM addresses
// are related but for the plain cells (read once play has run, so play may
// list them); the outcome as it stands then.
TwinOutcome run_twin(int version, const std::function<void(GameRom&)>& put, const std::function<void(int)>& play,
                     const std::vector<u32>& plain = {});

// The Japanese labels run their routines, and the US label beside each
// (6 higher) is none of the Japanese program's.
void expect_japanese_labels(const std::vector<object_twins::Label>& labels);

}  // namespace enemy_twins
