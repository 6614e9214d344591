#include <cstdio>

int main() {
  std::printf("ginrummy host\n");
  return 0;
}
