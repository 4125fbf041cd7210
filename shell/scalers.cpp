// Pixel-art scalers and the worker pool that runs xBR and MMPX in bands of rows.
#include "shell/scalers.h"

#include <SDL.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

struct FilterInfo {
  const char* ini_name;
  const char* menu_name;
  int factor;
};

// A filter's kind is its position in this table, so the order must match the kind constants below,
// and a new entry needs filter_kinds raised with it.
constexpr FilterInfo filter_info[] = {
    {"off", "OFF", 1},         {"scale2x", "SCALE2X", 2}, {"scale3x", "SCALE3X", 3},
    {"xbr2x", "XBR 2X", 2},    {"xbr3x", "XBR 3X", 3},    {"xbr4x", "XBR 4X", 4},
    {"mmpx", "MMPX 2X", 2},
};
constexpr int filter_kinds = 7;

// Kind 5, xBR 4x, has no constant: the switches below reach it through their default branch.
constexpr int kind_scale2x = 1;
constexpr int kind_scale3x = 2;
constexpr int kind_xbr2x = 3;
constexpr int kind_xbr3x = 4;
constexpr int kind_mmpx = 6;

bool kind_known(int kind) { return kind >= 0 && kind < filter_kinds; }

// ---- Working buffers -------------------------------------------------------

// Every filter reads at most 3 pixels beyond the one it works on; the border of
// copied edge pixels spares the inner loops every bounds test.
constexpr int pad = 3;

// Kept from call to call and allocated again only when the source's size changes. The workers read
// it, so it may change only while they are idle.
u32* padded = nullptr;  // (w + 6) x (h + 6)
int padded_source_w = 0;
int padded_source_h = 0;
int padded_w = 0;  // row stride of the padded picture and of the luma plane

u8* luma_plane = nullptr;  // one byte per padded pixel, xBR only
std::size_t luma_size = 0;

// Set while one layer of the board's picture is filtered.
bool layer_flag = false;

// Copies the source into the middle of the padded buffer and repeats its edge pixels outwards. A
// width of 256 gives a stride of 262, with source pixel (0, 0) at column 3 of row 3. On a failed
// allocation the sizes stay 0 and the result is false; the next call tries again.
bool make_padded(const u32* source, int w, int h) {
  if (padded == nullptr || padded_source_w != w || padded_source_h != h) {
    std::free(padded);
    padded_source_w = padded_source_h = padded_w = 0;
    padded = static_cast<u32*>(
        std::malloc(std::size_t(w + 2 * pad) * std::size_t(h + 2 * pad) * sizeof(u32)));
    if (padded == nullptr) return false;
    padded_source_w = w;
    padded_source_h = h;
    padded_w = w + 2 * pad;
  }
  for (int y = -pad; y < h + pad; ++y) {
    // Rows above the picture repeat row 0 and rows below it repeat row h - 1, so with the column
    // copies each corner of the border holds the picture's corner pixel.
    const u32* src = source + std::ptrdiff_t(y < 0 ? 0 : y >= h ? h - 1 : y) * w;
    u32* row = padded + std::ptrdiff_t(y + pad) * padded_w;
    for (int x = 0; x < pad; ++x) row[x] = src[0];
    std::memcpy(row + pad, src, std::size_t(w) * sizeof(u32));
    for (int x = w + pad; x < padded_w; ++x) row[x] = src[w - 1];
  }
  return true;
}

// Needs make_padded to have succeeded for this picture, since it reads that buffer and its stride.
// The values are worked out anew on every call; only the memory is reused.
bool make_luma() {
  const std::size_t size = std::size_t(padded_w) * std::size_t(padded_source_h + 2 * pad);
  if (luma_plane == nullptr || luma_size != size) {
    std::free(luma_plane);
    luma_size = 0;
    luma_plane = static_cast<u8*>(std::malloc(size));
    if (luma_plane == nullptr) return false;
    luma_size = size;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const u32 c = padded[i];
    // The weights add up to 1024, so the shift by 10 brings the sum back to 0..255, and 512 rounds
    // it. Pure red gives (306 * 255 + 512) >> 10 = 76, white gives 255.
    luma_plane[i] = u8((306 * ((c >> 16) & 255) + 601 * ((c >> 8) & 255) + 117 * (c & 255) + 512) >> 10);
  }
  return true;
}

// Clearing the pointers and sizes as well makes a later filter call allocate again instead of
// using freed memory.
void free_buffers() {
  std::free(padded);
  padded = nullptr;
  padded_source_w = padded_source_h = padded_w = 0;
  std::free(luma_plane);
  luma_plane = nullptr;
  luma_size = 0;
}

// The picture enlarged without filtering: the output when the buffers fail.
void enlarge_plain(const u32* source, int w, int h, int n, u32* output) {
  const std::ptrdiff_t ow = std::ptrdiff_t(w) * n;
  for (int y = 0; y < h; ++y) {
    u32* row = output + std::ptrdiff_t(y) * n * ow;
    const u32* src = source + std::ptrdiff_t(y) * w;
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < n; ++i) row[std::ptrdiff_t(x) * n + i] = src[x];
    // The first of the n output rows is complete by now, so the others are copies of it.
    for (int i = 1; i < n; ++i) std::memcpy(row + i * ow, row, std::size_t(ow) * sizeof(u32));
  }
}

// The padded pixel at the source's (0, y).
const u32* padded_row(int y) { return padded + std::ptrdiff_t(y + pad) * padded_w + pad; }

// ---- scale2x and scale3x ----------------------------------------------------

void scale2x_rows(int w, int y0, int y1, u32* output) {
  const std::ptrdiff_t pw = padded_w;
  const std::ptrdiff_t ow = std::ptrdiff_t(w) * 2;
  for (int y = y0; y < y1; ++y) {
    const u32* p = padded_row(y);
    u32* o0 = output + std::ptrdiff_t(y) * 2 * ow;
    u32* o1 = o0 + ow;
    for (int x = 0; x < w; ++x, ++p, o0 += 2, o1 += 2) {
      const u32 b = p[-pw], d = p[-1], e = p[0], f = p[1], h = p[pw];
      // Corners change only where the pixels above and below differ and so do those left and
      // right; otherwise two opposite corners could both claim the pixel. With b == d, and h and f
      // both equal to e, only the top left sub-pixel takes d and the other three stay e.
      if (b != h && d != f) {
        o0[0] = d == b ? d : e;
        o0[1] = b == f ? f : e;
        o1[0] = d == h ? d : e;
        o1[1] = h == f ? f : e;
      } else {
        o0[0] = o0[1] = o1[0] = o1[1] = e;
      }
    }
  }
}

void scale3x_rows(int w, int y0, int y1, u32* output) {
  const std::ptrdiff_t pw = padded_w;
  const std::ptrdiff_t ow = std::ptrdiff_t(w) * 3;
  for (int y = y0; y < y1; ++y) {
    const u32* p = padded_row(y);
    u32* o0 = output + std::ptrdiff_t(y) * 3 * ow;
    u32* o1 = o0 + ow;
    u32* o2 = o1 + ow;
    for (int x = 0; x < w; ++x, ++p, o0 += 3, o1 += 3, o2 += 3) {
      const u32 a = p[-pw - 1], b = p[-pw], c = p[-pw + 1];
      const u32 d = p[-1], e = p[0], f = p[1];
      const u32 g = p[pw - 1], h = p[pw], i = p[pw + 1];
      if (b != h && d != f) {
        o0[0] = d == b ? d : e;
        // A middle sub-pixel of a side follows a neighbouring corner that changes, but only if the
        // source pixel at the side's other end differs from e. With d == b and e == c the top left
        // corner changes and the top middle stays e, unless the b == f half holds.
        o0[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
        o0[2] = b == f ? f : e;
        o1[0] = (d == b && e != g) || (d == h && e != a) ? d : e;
        o1[1] = e;
        o1[2] = (b == f && e != i) || (h == f && e != c) ? f : e;
        o2[0] = d == h ? d : e;
        o2[1] = (d == h && e != i) || (h == f && e != g) ? h : e;
        o2[2] = h == f ? f : e;
      } else {
        o0[0] = o0[1] = o0[2] = e;
        o1[0] = o1[1] = o1[2] = e;
        o2[0] = o2[1] = o2[2] = e;
      }
    }
  }
}

// ---- MMPX 2x ------------------------------------------------------------------

// Brightness for MMPX's comparisons: 1..766 for a colour; in a layer the
// transparent pixel counts as brighter than every colour.
template <bool Layer>
inline u32 mmpx_luma(u32 c) {
  // Only the value 0 is transparent. Opaque black, 0xFF000000, passes this test and gets
  // brightness 1.
  if (Layer && c == 0) return 65536;
  return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) + 1;
}

// The exclusive ors are joined before one comparison with 0: the result is 0 exactly when no bit
// differs, and the whole test costs a single branch.
inline bool all_eq2(u32 b, u32 a0, u32 a1) { return ((b ^ a0) | (b ^ a1)) == 0; }
inline bool all_eq3(u32 b, u32 a0, u32 a1, u32 a2) { return ((b ^ a0) | (b ^ a1) | (b ^ a2)) == 0; }
inline bool all_eq4(u32 b, u32 a0, u32 a1, u32 a2, u32 a3) {
  return ((b ^ a0) | (b ^ a1) | (b ^ a2) | (b ^ a3)) == 0;
}
inline bool any_eq3(u32 b, u32 a0, u32 a1, u32 a2) { return b == a0 || b == a1 || b == a2; }
inline bool none_eq2(u32 b, u32 a0, u32 a1) { return b != a0 && b != a1; }
inline bool none_eq4(u32 b, u32 a0, u32 a1, u32 a2, u32 a3) {
  return b != a0 && b != a1 && b != a2 && b != a3;
}

// Filters source rows y0 up to but not including y1 and writes output rows 2 * y0 to 2 * y1 - 1,
// so bands that do not overlap can run at the same time. Layer is a template parameter so that the
// test for transparency costs the plain picture nothing.
template <bool Layer>
void mmpx_rows(int w, int y0, int y1, u32* output) {
  const std::ptrdiff_t pw = padded_w;
  const std::ptrdiff_t ow = std::ptrdiff_t(w) * 2;
  for (int y = y0; y < y1; ++y) {
    const u32* p = padded_row(y);
    u32* o0 = output + std::ptrdiff_t(y) * 2 * ow;
    u32* o1 = o0 + ow;
    for (int x = 0; x < w; ++x, ++p, o0 += 2, o1 += 2) {
      const u32 B = p[-pw], D = p[-1], E = p[0], F = p[1], H = p[pw];
      // Every rule needs one of the four edge neighbours to differ from E, so
      // such a pixel (and one whose eight neighbours all equal it) is copied.
      if (((B ^ E) | (D ^ E) | (F ^ E) | (H ^ E)) == 0) {
        o0[0] = o0[1] = o1[0] = o1[1] = E;
        continue;
      }
      const u32 A = p[-pw - 1], C = p[-pw + 1], G = p[pw - 1], I = p[pw + 1];
      const u32 P = p[-2 * pw], S = p[2 * pw], Q = p[-2], R = p[2];
      const u32 Bl = mmpx_luma<Layer>(B), Dl = mmpx_luma<Layer>(D), El = mmpx_luma<Layer>(E);
      const u32 Fl = mmpx_luma<Layer>(F), Hl = mmpx_luma<Layer>(H);
      // J and K are the upper two sub-pixels, L and M the lower two. They start as E, and the
      // rules run in order, so a later rule can overwrite what an earlier one chose.
      u32 J = E, K = E, L = E, M = E;

      // 1:1 slopes
      if ((D == B && D != H && D != F) && (El >= Dl || E == A) && any_eq3(E, A, C, G) &&
          (El < Dl || A != D || E != P || E != Q))
        J = D;
      if ((B == F && B != D && B != H) && (El >= Bl || E == C) && any_eq3(E, A, C, I) &&
          (El < Bl || C != B || E != P || E != R))
        K = B;
      if ((H == D && H != F && H != B) && (El >= Hl || E == G) && any_eq3(E, A, G, I) &&
          (El < Hl || G != H || E != S || E != Q))
        L = H;
      if ((F == H && F != B && F != D) && (El >= Fl || E == I) && any_eq3(E, C, G, I) &&
          (El < Fl || I != H || E != R || E != S))
        M = F;

      // Intersections
      if (E != F && all_eq4(E, C, I, D, Q) && all_eq2(F, B, H) && F != p[3]) K = M = F;
      if (E != D && all_eq4(E, A, G, F, R) && all_eq2(D, B, H) && D != p[-3]) J = L = D;
      if (E != H && all_eq4(E, G, I, B, P) && all_eq2(H, D, F) && H != p[3 * pw]) L = M = H;
      if (E != B && all_eq4(E, A, C, H, S) && all_eq2(B, D, F) && B != p[-3 * pw]) J = K = B;

      // Triangle tips
      if (Bl < El && all_eq4(E, G, H, I, S) && none_eq4(E, A, D, C, F)) J = K = B;
      if (Hl < El && all_eq4(E, A, B, C, P) && none_eq4(E, D, G, I, F)) L = M = H;
      if (Fl < El && all_eq4(E, A, D, G, Q) && none_eq4(E, B, C, I, H)) K = M = F;
      if (Dl < El && all_eq4(E, C, F, I, R) && none_eq4(E, B, A, G, H)) J = L = D;

      // 2:1 slopes
      if (H != B) {
        if (H != A && H != E && H != C) {
          if (all_eq3(H, G, F, R) && none_eq2(H, D, p[-pw + 2])) L = M;
          if (all_eq3(H, I, D, Q) && none_eq2(H, F, p[-pw - 2])) M = L;
        }
        if (B != I && B != G && B != E) {
          if (all_eq3(B, A, F, R) && none_eq2(B, D, p[pw + 2])) J = K;
          if (all_eq3(B, C, D, Q) && none_eq2(B, F, p[pw - 2])) K = J;
        }
      }
      if (F != D) {
        if (D != I && D != E && D != C) {
          if (all_eq3(D, A, H, S) && none_eq2(D, B, p[2 * pw + 1])) J = L;
          if (all_eq3(D, G, B, P) && none_eq2(D, H, p[-2 * pw + 1])) L = J;
        }
        if (F != E && F != A && F != G) {
          if (all_eq3(F, C, H, S) && none_eq2(F, B, p[2 * pw - 1])) K = M;
          if (all_eq3(F, I, B, P) && none_eq2(F, H, p[-2 * pw - 1])) M = K;
        }
      }
      o0[0] = J;
      o0[1] = K;
      o1[0] = L;
      o1[1] = M;
    }
  }
}

// ---- xBR ----------------------------------------------------------------------

// Per factor n (2..4), direction and edge-kind mask: each sub-pixel's blend
// weight (0..256, sub-pixel index row * n + column) and the set of sub-pixels
// whose weight is above 0.
struct XbrTable {
  u16 weight[4][16][16];
  u16 covered[4][16];
};
XbrTable xbr_tables[3];
bool xbr_tables_built = false;

// Fills the tables for all three factors once; they depend on no picture. The table for factor n
// is at index n - 2.
void build_xbr_tables() {
  for (int n = 2; n <= 4; ++n) {
    XbrTable& t = xbr_tables[n - 2];
    std::memset(&t, 0, sizeof t);
    for (int dir = 0; dir < 4; ++dir) {
      for (int mask = 0; mask < 16; ++mask) {
        for (int row = 0; row < n; ++row) {
          for (int col = 0; col < n; ++col) {
            const double u = (col + 0.5) / n;  // along +x
            const double v = (row + 0.5) / n;  // along +y
            // The sub-pixel's centre along the direction's steps P and Q.
            double X = u, Y = v;
            // These turns must agree with the steps P and Q in build_xbr_directions, as one
            // direction number selects both the edge test and the weights.
            if (dir == 1) X = 1 - v, Y = u;      // P up, Q right
            if (dir == 2) X = 1 - u, Y = 1 - v;  // P left, Q up
            if (dir == 3) X = v, Y = 1 - u;      // P down, Q left
            // One dividing line for each bit of the mask; a positive value lies on the side that
            // takes the blended colour. Bits 0 and 1 are diagonals, nearer to and farther from the
            // centre in turn reversed: bit 1 covers more than bit 0. Bits 2 and 3 are the flatter
            // and the steeper line.
            const double side[4] = {X + Y - 1.75, X + Y - 1.5, X / 2 + Y - 1, 2 * X + Y - 2};
            int best = 0;
            for (int bit = 0; bit < 4; ++bit) {
              if (!(mask & (1 << bit))) continue;
              // The weight rises from 0 to 256 over the width of one sub-pixel across the line.
              // For n = 2 and direction 0, the lower right sub-pixel has X = Y = 0.75: bit 0 gives
              // 0, bit 1 gives 128, bit 2 gives 192 and bit 3 gives 256. A mask with several bits
              // takes the largest, so mask 7 gives 192.
              const double d = side[bit] * n + 0.5;
              const int weight = d <= 0 ? 0 : d >= 1 ? 256 : int(d * 256 + 0.5);
              if (weight > best) best = weight;
            }
            const int s = row * n + col;
            t.weight[dir][mask][s] = u16(best);
            if (best > 0) t.covered[dir][mask] |= u16(1u << s);
          }
        }
      }
    }
  }
  xbr_tables_built = true;
}

// The 11 neighbours an edge test reads, as offsets in the padded picture.
struct XbrDirection {
  std::ptrdiff_t b, k, d, f, g, h, i, f4, i4, h5, i5;
};
XbrDirection xbr_directions[4];
int xbr_directions_w = 0;

// The offsets contain the row stride, so they hold for one padded width only and are built again
// when it changes.
void build_xbr_directions(int pw) {
  // Steps P and Q: 0 right and down, 1 up and right, 2 left and up, 3 down and left.
  const std::ptrdiff_t steps[4][2] = {{1, pw}, {-pw, 1}, {-1, -pw}, {pw, -1}};
  for (int dir = 0; dir < 4; ++dir) {
    const std::ptrdiff_t P = steps[dir][0], Q = steps[dir][1];
    // The values stand in the order of the struct's members. In direction 0, f is the pixel to the
    // right, h the one below and i the one diagonally between them.
    xbr_directions[dir] = {-Q, P - Q, -P, P, Q - P, Q, P + Q, 2 * P, 2 * P + Q, 2 * Q, P + 2 * Q};
  }
  xbr_directions_w = pw;
}

inline int absdiff(int a, int b) { return a > b ? a - b : b - a; }

inline int rgb_distance(u32 a, u32 b) {
  return absdiff(int((a >> 16) & 255), int((b >> 16) & 255)) + absdiff(int((a >> 8) & 255), int((b >> 8) & 255)) +
         absdiff(int(a & 255), int(b & 255));
}

// The edge test of one corner: the edge-kind mask (0 for none) and the colour to blend.
inline int xbr_edge(const u8* l, const u32* p, const XbrDirection& r, u32& colour) {
  const int E = l[0], F = l[r.f], H = l[r.h];
  // Equal brightness with either neighbour means no edge cuts this corner; most flat areas leave
  // here, before the other eight values are read.
  if (E == F || E == H) return 0;
  const int B = l[r.b], K = l[r.k], D = l[r.d], G = l[r.g], I = l[r.i];
  const int F4 = l[r.f4], I4 = l[r.i4], H5 = l[r.h5], I5 = l[r.i5];
  // The first sum measures change along the line from F to H, the second along the line from E to
  // I, each with its main pair counted four times. An edge runs where change is smaller, so a
  // larger first sum means none here, and equal sums give only the weakest kind, mask 1.
  const int e = 4 * absdiff(F, H) + absdiff(E, K) + absdiff(E, G) + absdiff(I, F4) + absdiff(I, H5);
  const int i = 4 * absdiff(E, I) + absdiff(H, D) + absdiff(H, I5) + absdiff(F, I4) + absdiff(F, B);
  if (e > i) return 0;
  int mask = 1;
  if (e < i && ((absdiff(B, F) >= 80 && absdiff(D, H) >= 80) ||
                (absdiff(E, I) < 80 && absdiff(F, I4) >= 80 && absdiff(H, I5) >= 80) || absdiff(E, G) < 80 ||
                absdiff(E, K) < 80)) {
    mask |= 2;
    // F close to G suggests a flatter edge, K close to H a steeper one, and one must be at most
    // half the other. If both differences are 0, both bits can be set.
    const int ke = absdiff(F, G), ki = absdiff(K, H);
    if (E != G && D != G && 2 * ke <= ki) mask |= 4;
    if (ke >= 2 * ki && E != K && B != K) mask |= 8;
  }
  const u32 pe = p[0], pf = p[r.f], ph = p[r.h];
  // The neighbour nearer to E in colour is blended in; on a tie it is F.
  colour = rgb_distance(pe, ph) < rgb_distance(pe, pf) ? ph : pf;
  return mask;
}

// Each of red, green and blue moves towards c by weight/256; alpha stays.
inline u32 blend(u32 old, u32 c, u32 weight) {
  const u32 keep = 256 - weight;
  // Red and blue are scaled in one multiplication. The two weights add up to 256, so neither
  // channel can carry into the other and the sum fits in 32 bits. A channel going from 0 towards
  // 200 with weight 128 ends at 100.
  const u32 rb = (((c & 0xFF00FFu) * weight + (old & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu;
  const u32 g = (((c & 0xFF00u) * weight + (old & 0xFF00u) * keep) >> 8) & 0xFF00u;
  return (old & 0xFF000000u) | rb | g;
}

template <int N>
void xbr_rows(int w, int y0, int y1, u32* output) {
  const XbrTable& t = xbr_tables[N - 2];
  const std::ptrdiff_t ow = std::ptrdiff_t(w) * N;
  for (int y = y0; y < y1; ++y) {
    const std::ptrdiff_t base = std::ptrdiff_t(y + pad) * padded_w + pad;
    const u32* p = padded + base;
    const u8* l = luma_plane + base;
    u32* out = output + std::ptrdiff_t(y) * N * ow;
    for (int x = 0; x < w; ++x, ++p, ++l, out += N) {
      const u32 E = p[0];
      for (int row = 0; row < N; ++row)
        for (int col = 0; col < N; ++col) out[row * ow + col] = E;
      u32 c[4];
      int m[4];
      // Where the mask is 0 the colour stays unset. That is harmless because each weight for mask
      // 0 is 0, so the blends below skip it.
      for (int dir = 0; dir < 4; ++dir) m[dir] = xbr_edge(l, p, xbr_directions[dir], c[dir]);
      if ((m[0] | m[1] | m[2] | m[3]) == 0) continue;
      unsigned todo = unsigned(t.covered[0][m[0]] | t.covered[1][m[1]] | t.covered[2][m[2]] | t.covered[3][m[3]]);
      while (todo != 0) {
        // Takes the lowest sub-pixel left in the set, and the next line clears its bit, so only
        // sub-pixels that some edge covers are visited.
        const int s = __builtin_ctz(todo);
        todo &= todo - 1;
        // Opposite corners, 0 with 2 and 1 with 3, are blended one after the other into the same
        // value. If both pairs changed the pixel, the result farther from E wins, and on a tie the
        // second pair.
        u32 first = E, second = E;
        if (u32 wt = t.weight[0][m[0]][s]) first = blend(first, c[0], wt);
        if (u32 wt = t.weight[2][m[2]][s]) first = blend(first, c[2], wt);
        if (u32 wt = t.weight[1][m[1]][s]) second = blend(second, c[1], wt);
        if (u32 wt = t.weight[3][m[3]][s]) second = blend(second, c[3], wt);
        u32 pick;
        if (first == E)
          pick = second;
        else if (second == E)
          pick = first;
        else
          pick = rgb_distance(first, E) > rgb_distance(second, E) ? first : second;
        out[(s / N) * ow + s % N] = pick;
      }
    }
  }
}

// ---- Worker pool ----------------------------------------------------------------

constexpr int max_workers = 7;

// The calling thread fills in the job before it posts start and leaves it alone until done is
// posted, so the semaphores are all that guards these fields.
struct ScalerWorker {
  SDL_Thread* thread;
  SDL_sem* start;
  SDL_sem* done;
  int kind;  // -1: quit
  int source_w;
  int first_row;
  int end_row;
  u32* output;
};

ScalerWorker workers[max_workers];
// -1 means the pool has not been started, which differs from 0: started, with the calling thread
// doing all the work.
int worker_count = -1;
int pool_size = -1;  // workers wanted at the next first use; -1: by processor count

void run_rows(int kind, int w, int y0, int y1, u32* output) {
  // With fewer rows than parts some bands are empty: 3 rows in 8 parts give the first band rows 0
  // to 0.
  if (y0 >= y1) return;
  switch (kind) {
    case kind_mmpx:
      if (layer_flag)
        mmpx_rows<true>(w, y0, y1, output);
      else
        mmpx_rows<false>(w, y0, y1, output);
      break;
    case kind_xbr2x: xbr_rows<2>(w, y0, y1, output); break;
    case kind_xbr3x: xbr_rows<3>(w, y0, y1, output); break;
    default: xbr_rows<4>(w, y0, y1, output); break;
  }
}

// The kind may be read only after the wait, as the job is written before the post. On quitting,
// done is not posted; stop_workers waits for the thread itself.
int worker_body(void* data) {
  ScalerWorker& worker = *static_cast<ScalerWorker*>(data);
  for (;;) {
    SDL_SemWait(worker.start);
    if (worker.kind < 0) break;
    run_rows(worker.kind, worker.source_w, worker.first_row, worker.end_row, worker.output);
    SDL_SemPost(worker.done);
  }
  return 0;
}

void start_workers() {
  int wanted = pool_size;
  // One processor is left for the calling thread, which filters a band too: 4 processors give 3
  // workers.
  if (wanted < 0) wanted = SDL_GetCPUCount() - 1;
  if (wanted > max_workers) wanted = max_workers;
  if (wanted < 0) wanted = 0;
  worker_count = 0;
  // A worker that cannot be made ends the pool where it stands.
  while (worker_count < wanted) {
    ScalerWorker& worker = workers[worker_count];
    // Clears the thread pointer first, so that a failed semaphore, which skips the thread's
    // creation, is seen by the test below as a failed worker.
    worker = ScalerWorker{};
    worker.start = SDL_CreateSemaphore(0);
    worker.done = SDL_CreateSemaphore(0);
    if (worker.start != nullptr && worker.done != nullptr)
      worker.thread = SDL_CreateThread(worker_body, "scaler", &worker);
    if (worker.thread == nullptr) {
      if (worker.start != nullptr) SDL_DestroySemaphore(worker.start);
      if (worker.done != nullptr) SDL_DestroySemaphore(worker.done);
      worker = ScalerWorker{};
      break;
    }
    ++worker_count;
  }
}

// Must not run while bands are being filtered. Each thread is waited for before its semaphores are
// destroyed, since it may still be using them. The count goes back to -1, so the next banded
// filter starts a new pool; with no pool started the loop does nothing.
void stop_workers() {
  for (int k = 0; k < worker_count; ++k) {
    ScalerWorker& worker = workers[k];
    worker.kind = -1;
    SDL_SemPost(worker.start);
    SDL_WaitThread(worker.thread, nullptr);
    SDL_DestroySemaphore(worker.start);
    SDL_DestroySemaphore(worker.done);
    worker = ScalerWorker{};
  }
  worker_count = -1;
}

// Splits the rows between the workers and the calling thread, which takes the
// last band; returns when all are done. Every buffer the bands read is ready
// before the first post and untouched until the last wait.
void scaler_run_bands(int kind, int w, int h, u32* output) {
  if (worker_count < 0) start_workers();
  const i64 parts = worker_count + 1;
  for (int k = 0; k < worker_count; ++k) {
    ScalerWorker& worker = workers[k];
    worker.kind = kind;
    worker.source_w = w;
    // One band's end is the same expression as the next one's start, so no row is missed or done
    // twice. For 224 rows and 3 workers the bands start at 0, 56, 112 and 168. The product is
    // taken in 64 bits so that it cannot overflow.
    worker.first_row = int(k * i64(h) / parts);
    worker.end_row = int((k + 1) * i64(h) / parts);
    worker.output = output;
    SDL_SemPost(worker.start);
  }
  run_rows(kind, w, int(worker_count * i64(h) / parts), h, output);
  for (int k = 0; k < worker_count; ++k) SDL_SemWait(workers[k].done);
}

}  // namespace

// The output must have room for w * n by h * n pixels, n being the kind's factor; a kind outside
// the filters is copied at factor 1. The buffers and the pool are shared by all calls, so two
// calls must not overlap.
void scaler_filter_picture(int kind, const u32* source, int w, int h, u32* output) {
  if (w <= 0 || h <= 0) return;
  if (kind < kind_scale2x || kind > kind_mmpx) {
    std::memcpy(output, source, std::size_t(w) * std::size_t(h) * sizeof(u32));
    return;
  }
  const int n = filter_info[kind].factor;
  if (!make_padded(source, w, h)) {
    enlarge_plain(source, w, h, n, output);
    return;
  }
  switch (kind) {
    case kind_scale2x: scale2x_rows(w, 0, h, output); break;
    case kind_scale3x: scale3x_rows(w, 0, h, output); break;
    case kind_mmpx: scaler_run_bands(kind, w, h, output); break;
    default:
      if (!xbr_tables_built) build_xbr_tables();
      // make_padded has just set padded_w, so this check and make_luma must come after it, and all
      // of them before the bands start.
      if (xbr_directions_w != padded_w) build_xbr_directions(padded_w);
      if (!make_luma()) {
        enlarge_plain(source, w, h, n, output);
        return;
      }
      scaler_run_bands(kind, w, h, output);
      break;
  }
}

void scaler_filter_layer_picture(int kind, const u32* source, int w, int h, u32* output) {
  // Only MMPX reads the flag. It can be cleared straight after the call because the filter returns
  // only when the workers have finished their bands.
  layer_flag = true;
  scaler_filter_picture(kind, source, w, h, output);
  layer_flag = false;
}

int scaler_filter_factor(int kind) { return kind_known(kind) ? filter_info[kind].factor : 1; }

const char* scaler_filter_ini_name(int kind) { return filter_info[kind_known(kind) ? kind : 0].ini_name; }

const char* scaler_filter_menu_name(int kind) { return filter_info[kind_known(kind) ? kind : 0].menu_name; }

bool scaler_filter_works_by_layer(int kind) {
  // These three write only colours found in the source, whereas xBR blends new ones.
  return kind == kind_scale2x || kind == kind_scale3x || kind == kind_mmpx;
}

void scaler_shutdown() {
  // The workers go first because they read the buffers. A later filter call starts both again.
  stop_workers();
  free_buffers();
}

void scaler_set_pool_size(int workers) {
  // The running pool is stopped at once, and the new size counts from the next banded filter. A
  // size of 12 is held to 7, 0 leaves all rows to the calling thread, and a negative one goes back
  // to the processor count.
  stop_workers();
  pool_size = workers < 0 ? -1 : workers > max_workers ? max_workers : workers;
}

int scaler_worker_count() { return worker_count; }
