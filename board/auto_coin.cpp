// Free play's automatic coin.
#include "board/auto_coin.h"

#include <cstring>

#include "board/board.h"

// Turns a fresh Start press without enough credits into a timed sequence on the port word: coin
// low for 6 frames, high for 6, repeated while credits are short, then Start pulses. Each call
// reads the credits and the price once and advances both players by one frame. Both are judged on
// the same credits word, so a drop caused by one also ends the other's pulses.
const AutoCoinConfig korvalis_auto_coin_config = {0x10139A, 0x101287, 0};

AutoCoinPlayer auto_coin_players[2];

namespace {

constexpr u16 port_start = 1u << 7;  // active low
constexpr u16 port_coin = 1u << 8;
constexpr u32 pulse_frames = 6;
constexpr u32 max_coins = 4;
constexpr u32 start_pulse_frames = 300;
constexpr u32 start_pulse_period = 12;

void press(u16& port, u16 bit) { port = static_cast<u16>(port & ~bit); }
void release(u16& port, u16 bit) { port = static_cast<u16>(port | bit); }

void run_player(AutoCoinPlayer& p, u16& port, u32 credits, u32 needed) {
  const bool held = (port & port_start) == 0;
  const bool fresh = held && !p.start_held;
  // Updated in each state, before the port is altered, so a Start still held when the sequence
  // ends does not begin another.
  p.start_held = held;
  switch (p.state) {
    case auto_coin_idle:
      if (!fresh || credits >= needed) return;
      p.state = auto_coin_coin_down;
      p.timer = pulse_frames;
      p.attempts = 1;
      [[fallthrough]];
    case auto_coin_coin_down:
      press(port, port_coin);
      // Start is hidden from the game while the coin is down, from the very frame of the press
      // because of the fallthrough.
      release(port, port_start);
      if (--p.timer == 0) {
        p.state = auto_coin_coin_up;
        p.timer = pulse_frames;
      }
      return;
    case auto_coin_coin_up:
      release(port, port_start);
      if (--p.timer != 0) return;
      // The first coin counts as an attempt, so at most 4 are sent; then Start is pulsed even if
      // credits are still short.
      if (credits < needed && p.attempts < max_coins) {
        p.state = auto_coin_coin_down;
        p.attempts++;
        p.timer = pulse_frames;
      } else {
        p.state = auto_coin_start_pulses;
        p.timer = 0;
        p.credits_noted = credits;
      }
      return;
    case auto_coin_start_pulses:
      // Done when the game took the credits, or gave up after 300 frames.
      if (credits < p.credits_noted || p.timer >= start_pulse_frames) {
        p.state = auto_coin_idle;
        return;
      }
      if (p.timer % start_pulse_period < pulse_frames)
        press(port, port_start);
      else
        release(port, port_start);
      p.timer++;
      return;
    default:
      p.state = auto_coin_idle;
      return;
  }
}

}  // namespace

void board_auto_coin() {
  if (board_description == nullptr || board_description->auto_coin == nullptr) return;
  const AutoCoinConfig& c = *board_description->auto_coin;
  const u32 credits = bus_read16(c.credits_address, lane_word);
  const u32 needed = 1 + (bus_read8(c.options_address) >> (c.options_bit & 7) & 1);
  for (u32 k = 0; k < 2; k++) run_player(auto_coin_players[k], board_memory.ports[k], credits, needed);
}

// Zero fill is enough because auto_coin_idle is 0.
void board_reset_auto_coin() { std::memset(auto_coin_players, 0, sizeof auto_coin_players); }
