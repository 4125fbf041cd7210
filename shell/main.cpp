// The program's entry.
#include <cstdio>

int main(int, char**) {
  std::fputs("korvalis: the host shell is not built yet\n", stderr);
  return 1;
}
