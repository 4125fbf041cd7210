// The program's main routine: start-up, the frame loop, pacing and shut-down.
#pragma once
#include "board/types.h"

int shell_main(int argc, char** argv);
// Run right before every SDL_Quit of shell_main, where set: the program's own
// entry sets the sanitized build's leak check here, which must see the
// libraries that SDL loaded before SDL unloads them.
extern void (*shell_before_sdl_quit)();

// Main-loop figures read by the FPS meter and the tests.
extern u64 shell_board_frames_run;
extern u64 shell_board_frames_not_lagged;
extern bool shell_fast_forward_held;

// What a training retry from the training's own starting state restarts
// (replay_restart_training_recording); tests put their own in.
extern void (*shell_restart_training_recording)();

// A file that could not be written since the last call (the file writer's,
// the settings', the EEPROM's): said on the terminal and in a toast, naming it
// (the log has its line already). Called every host frame and at the shut-down.
void shell_tell_write_failures();

// The session's EEPROM file and statistics are named as owed, for an end at
// once, from the frame loop's start until the shut-down writes them: the note
// is taken anew for the EEPROM file that is now the session's (after a version
// switch), so that one named in its write is named once. Nothing before the
// frame loop's start.
void shell_note_session_records();

// The shut-down, in order: a playing replay stopped; with user_files (not in
// playtest mode) the EEPROM file and the statistics written; the file writer
// drained and its failures told; the clean exit marked; the audio device
// closed; the scalers stopped; SDL quit.
void shell_shut_down(bool user_files);

// One live board frame (input, hooks, the frame, the records). Returns false when
// no more board frames should run in this host frame.
bool shell_live_board_frame(bool fast_forward);
// The host frame's picture: the board picture with the hitbox overlay, the toast
// and the FPS text as the settings ask, presented (steps after the board frames).
void shell_show_picture();
// The menu has just closed: the buttons held now reach the game only once released.
void shell_note_menu_closed();
// Whether the game is still in its fast boot after a reset.
bool shell_in_fast_boot();
// The window title for the version and the fast-forward state.
const char* shell_window_title(i32 version, bool fast_forward);
