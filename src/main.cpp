// veskal: the cutting simulator's program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--has-batch-mode") == 0) return 1;
  std::fprintf(stderr, "veskal: the application shell is not built yet.\n");
  return 0;
}
